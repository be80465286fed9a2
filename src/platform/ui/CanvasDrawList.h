#pragma once
#include <array>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/render/TextLayout.h"

namespace mtb {

class Texture;

// A vertex of the UI pass: screen pixels (origin bottom-left), texture coordinates, colour.
struct UiVertex {
  float x, y;
  float u, v;
  float r, g, b, a;
};

// A run of triangles that share one texture (null: plain colour).
struct UiBatch {
  Texture* texture = nullptr;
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
  void Build();

  // A quad given by its corners bottom-left, top-left, top-right, bottom-right.
  void AddQuad(Texture* texture, const std::array<Vector2, 4>& corners, const Rect& uv, const Color& color);
  void AddTriangle(Texture* texture, const UiVertex& a, const UiVertex& b, const UiVertex& c);

  const std::vector<UiVertex>& vertices() const { return vertices_; }
  const std::vector<UiBatch>& batches() const { return batches_; }
  int quadCount() const { return quads_; }

  // The layout of a label's text, kept from frame to frame while its text and box stay the same
  // (`owner` names the label).
  const LaidOutText& LaidOut(const void* owner, const std::string& text, const TextLayoutSettings& settings);

 private:
  void Reserve(Texture* texture, int vertexCount);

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
  int quads_ = 0;
};

}  // namespace mtb
