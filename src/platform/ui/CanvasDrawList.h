#pragma once
#include <array>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/render/TextLayout.h"

namespace mtb {

class Camera;
class TextMesh;
class Texture;

// A vertex of the UI pass: screen pixels (origin bottom-left), texture coordinates, colour.
struct UiVertex {
  float x, y;
  float u, v;
  float r, g, b, a;
  float slot = 0;  // 1…kUiTextureSlots: which of its batch's textures it shows; 0: plain colour
  float z = 0;     // clip-space depth of a world label, tested against the scene; 0 on canvases
};

// Textures one UI draw call can show at once: the UI shader samples the one a vertex names, so
// text in several sizes, icons and plain panels interleave without splitting the call.
inline constexpr int kUiTextureSlots = 8;

// A run of triangles drawn with one call.
struct UiBatch {
  std::array<Texture*, kUiTextureSlots> textures{};  // slot n shows textures[n - 1]
  int textureCount = 0;
  int firstVertex = 0;
  int vertexCount = 0;
};

// Everything the UI shows this frame as textured triangles, back to front, merged into as few
// batches as the textures allow. Built without any GPU, so what the UI draws can be tested
// headless; a renderer only uploads and draws it.
class CanvasDrawList {
 public:
  void Clear();
  // World labels (TextMesh) seen by the main camera, then every canvas's graphics in draw order.
  // Graphics wholly outside the screen are left out.
  void Build();
  // The same with the main camera (or null) and the shown labels already found, as a renderer
  // that walks the scene's components anyway has them.
  void Build(const Camera* mainCamera, std::span<TextMesh* const> labels);

  // A quad given by its corners bottom-left, top-left, top-right, bottom-right.
  void AddQuad(Texture* texture, const std::array<Vector2, 4>& corners, const Rect& uv, const Color& color);
  void AddTriangle(Texture* texture, const UiVertex& a, const UiVertex& b, const UiVertex& c);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<UiBatch>& batches() const { return batches_; }
  // The first this many batches are the world labels, drawn with the main camera's scene so that
  // objects in front hide them; the rest are the canvases, drawn over everything.
  int labelBatchCount() const { return labelBatches_; }
  int quadCount() const { return quads_; }
  // The clip-space depth given to the vertices added from now on (world labels).
  void SetDepth(float clipDepth) { depth_ = clipDepth; }

  // The layout of a label's text, kept from frame to frame while its text and box stay the same
  // (`owner` names the label).
  const LaidOutText& LaidOut(const void* owner, const std::string& text, const TextLayoutSettings& settings);

 private:
  // Makes room in the current batch (or a new one) and returns the slot of `texture` there.
  float Reserve(Texture* texture, int vertexCount);

  struct CachedText {
    std::string text;
    TextLayoutSettings settings;
    const FontAtlas* atlas = nullptr;
    LaidOutText laid;
    uint64_t usedInBuild = 0;
  };
  std::unordered_map<const void*, CachedText> texts_;
  uint64_t builds_ = 0;

  std::vector<UiVertex> vertices_;
  std::vector<UiBatch> batches_;
  int labelBatches_ = 0;
  bool startNewBatch_ = false;
  float depth_ = 0;
  int quads_ = 0;
};

}  // namespace mtb
