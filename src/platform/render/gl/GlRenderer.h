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
class GlWindow;
class Mesh;
class Texture;

// The forward renderer of the desktop window. Per frame: one shadow map from the sun around what
// the main camera sees; for every camera by depth, its clear (the sky gradient for a skybox
// camera), the opaque meshes and then the blended ones (colour alpha below 1), fogged; then the
// UI over everything. Renderers that show the same mesh content with the same texture are drawn
// as one instanced call whatever their colours, so the draw calls follow the number of distinct
// meshes, not of objects: a thousand skid decals cost one call.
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
  };

 private:
  explicit GlRenderer(GlWindow& window) : window_(window) {}
  bool Init(std::string& error);

  struct Group {
    GpuMesh* mesh = nullptr;
    Texture* texture = nullptr;
    std::vector<float> instances;  // per instance: model matrix (16), tint (4)
    int count = 0;
  };
  struct Item {
    GpuMesh* mesh;
    Texture* texture;
    Matrix4x4 model;
    Color tint;
    int layerBit;
    bool castsShadow;
  };
  struct MeshEntry {
    Ref<Mesh> mesh;
    size_t vertexCount = 0, indexCount = 0;
    GpuMesh* gpu = nullptr;
  };
  struct TextureEntry {
    Ref<Texture> texture;
    unsigned id = 0;
    uint64_t version = ~0ull;
  };

  // Once a frame: every enabled mesh renderer with what drawing it needs.
  void Gather();
  // The groups a camera with this culling mask draws, from what Gather found.
  void Collect(int cullingMask);
  GpuMesh* MeshFor(const Mesh& mesh);
  unsigned TextureFor(Texture* texture);
  void ReleaseDeadResources();
  void RenderShadowMap(const Camera& camera);
  void RenderCamera(const Camera& camera, bool withShadow);
  void DrawGroups(std::vector<Group>& groups, bool shadowPass);
  void RenderUi();

  GlWindow& window_;
  GlProgram scene_, shadow_, sky_, ui_;
  unsigned instanceBuffers_[3] = {0, 0, 0};
  unsigned nextInstanceBuffer_ = 0;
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
  std::vector<Item> items_;
  bool collected_ = false;
  int collectedMask_ = 0;
  std::vector<Group> opaque_, transparent_, casters_;
  CanvasDrawList ui_list_;
  RenderStats stats_;
};

}  // namespace mtb
