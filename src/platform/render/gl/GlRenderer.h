#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/ui/CanvasDrawList.h"

namespace mtb {

class Camera;
class GameObject;
class GlWindow;
class Transform;
class Mesh;
class MeshFilter;
class MeshRenderer;
class TextMesh;
class Texture;

// The forward renderer of the desktop window. Per frame: one shadow map from the sun around what
// the main camera sees; for every camera by depth, its clear (the sky gradient for a skybox
// camera), the opaque meshes and then the blended ones (colour alpha below 1), fogged; then the
// UI over everything. Renderers that show the same mesh content with the same texture are drawn
// as one instanced call whatever their colours, so the draw calls follow the number of distinct
// meshes, not of objects: a thousand skid decals cost one call. What lies outside a camera's
// frustum (or, for the shadow map, the sun's) is left out of that camera's pass. World labels are
// drawn right after the main camera's scene, depth tested against it.
class GlRenderer final : public RenderBackend {
 public:
  // Null with the shader log in `error` when the shaders do not build.
  static std::unique_ptr<GlRenderer> Create(GlWindow& window, std::string& error);
  ~GlRenderer() override;

  void RenderFrame() override;
  const RenderStats& stats() const override { return stats_; }

  // The last frame as RGBA rows, top row first, as image files store them.
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;

  // Vertex and index buffers shared by every Mesh of equal content.
  struct GpuMesh {
    unsigned vao = 0, vertexBuffer = 0, indexBuffer = 0;
    int indexCount = 0;
    int users = 0;
    uint64_t hash = 0;
    Vector3 centre;     // of the bounding sphere, in the mesh's space
    float radius = 0;   // metres in the mesh's space
    // The frame's draw groups using this mesh, found without a map lookup per renderer.
    uint64_t groupsFrame = 0;
    int shape = -1;
    std::vector<std::pair<const Texture*, int>> groups;
  };

 private:
  explicit GlRenderer(GlWindow& window) : window_(window) {}
  bool Init(std::string& error);

  // A mesh renderer to draw this frame, with its bounding sphere in the world.
  struct Item {
    GpuMesh* mesh;
    Texture* texture;
    Matrix4x4 model;
    Color tint;
    Vector3 centre;
    float radius;
    int layerBit;
    int group;   // renderers of equal mesh and texture share one, and so one draw call
    int shape;   // renderers of equal mesh share one in the shadow pass, whatever their texture
    bool castsShadow;
    bool transparent;
  };
  enum class Selection { ShadowCasters, Opaque, Transparent };
  // One instanced draw call: `count` instances from `firstInstance` of the frame's instance data.
  struct Batch {
    GpuMesh* mesh;
    Texture* texture;
    size_t firstInstance;
    int count;
  };
  using Pass = std::vector<Batch>;
  struct CameraPasses {
    const Camera* camera;
    Matrix4x4 viewProjection;
    Pass opaque, transparent;
  };
  struct MeshEntry {
    Ref<Mesh> mesh;
    size_t vertexCount = 0, indexCount = 0;
    GpuMesh* gpu = nullptr;
    Matrix4x4 fit;  // from the shared GPU shape to this mesh
  };
  struct TextureEntry {
    Ref<Texture> texture;
    unsigned id = 0;
    uint64_t version = ~0ull;
  };

  // Once a frame, in one walk over the scene's components: every enabled mesh renderer with what
  // drawing it needs, the enabled cameras and the shown world labels.
  void Gather();
  // The draw calls of what `selection` takes of the items inside `frustum` on `cullingMask`'s
  // layers, their instances appended to the frame's instance data.
  void BuildPass(Pass& pass, Selection selection, const Matrix4x4& viewProjection, int cullingMask);
  const MeshEntry* MeshFor(const Mesh& mesh);
  unsigned TextureFor(Texture* texture);
  void ReleaseDeadResources();
  Matrix4x4 LightViewProjection(const Camera& camera) const;
  void RenderShadowMap();
  void RenderCamera(const CameraPasses& passes, bool withShadow);
  void DrawPass(const Pass& pass, bool shadowPass);
  void UploadUi();
  void DrawUi(int firstBatch, int endBatch, bool depthTested);

  GlWindow& window_;
  GlProgram scene_, shadow_, sky_, ui_;
  unsigned instanceBuffer_ = 0;
  unsigned emptyVao_ = 0;
  unsigned uiVao_ = 0, uiBuffer_ = 0;
  unsigned whiteTexture_ = 0;
  unsigned shadowFramebuffer_ = 0, shadowTexture_ = 0;
  int shadowSize_ = 2048;
  Matrix4x4 lightViewProjection_;
  bool shadowReady_ = false;
  int width_ = 1, height_ = 1;

  std::unordered_map<const Mesh*, MeshEntry> meshes_;
  std::unordered_map<uint64_t, std::unique_ptr<GpuMesh>> gpuMeshes_;  // by content hash
  std::unordered_map<const Texture*, TextureEntry> textures_;
  // Kept from frame to frame so that a frame allocates nothing once the scene has settled.
  std::vector<Item> items_;
  int groupCount_ = 0, shapeCount_ = 0;
  // The scene's mesh renderers, cameras and labels, found again only when components come or go.
  uint64_t scannedVersion_ = ~0ull;
  const void* scannedRegistry_ = nullptr;
  struct RendererRecord {
    MeshRenderer* renderer;
    const MeshFilter* filter;
    GameObject* object;
    Transform* transform;
    const Mesh* mesh = nullptr;           // what `entry` was found for
    const MeshEntry* entry = nullptr;
  };
  std::vector<RendererRecord> allRenderers_;
  std::vector<Camera*> allCameras_;
  std::vector<TextMesh*> allLabels_;
  std::vector<Camera*> cameras_;
  const Camera* mainCamera_ = nullptr;
  std::vector<TextMesh*> labels_;
  std::vector<int> groupCounts_;
  std::vector<size_t> groupOffsets_;
  std::vector<const Item*> firstOfGroup_;
  std::vector<uint8_t> taken_;  // by item, for the pass being built
  std::vector<float> instanceData_;  // per instance: model matrix (16), tint (4)
  Pass casters_;
  std::vector<CameraPasses> cameraPasses_;
  CanvasDrawList ui_list_;
  RenderStats stats_;
};

}  // namespace mtb
