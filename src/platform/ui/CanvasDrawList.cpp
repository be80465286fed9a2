/*
 * Turns the world labels and the enabled canvases' graphics into one vertex array cut into
 * batches, on the CPU alone. A build clears the last list, adds the labels at their own depths,
 * brings the UI layout up to date and then walks the graphics from back to front. The shape
 * helpers map fractions of an on-screen quad to vertices and pass them to AddTriangle or AddQuad,
 * which ask Reserve for a batch and a texture slot. Vertices take whatever depth_ holds, so it is
 * set before a label's glyphs and returned to 0 before the canvases. Text layouts outlive the
 * build, and a build counter ages them.
 */
#include "platform/ui/CanvasDrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/render/TextLayout.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mtb {
namespace {

// A point of a rectangle given by its screen corners, at fractions (s across, t up).
struct ScreenQuad {
  std::array<Vector2, 4> corners;  // bottom-left, top-left, top-right, bottom-right
  // Works from the bottom-left corner and the two edges leaving it; the top-right corner is not
  // read, so (1, 1) meets it only when the quad is a parallelogram. Fractions outside 0…1 give
  // points beyond the edges, which overhanging glyphs rely on.
  Vector2 At(float s, float t) const {
    return corners[0] + (corners[3] - corners[0]) * s + (corners[1] - corners[0]) * t;
  }
  // Measured along the edges, so a rotated rectangle keeps its true size in pixels.
  float width() const { return (corners[3] - corners[0]).magnitude(); }
  float height() const { return (corners[1] - corners[0]).magnitude(); }
};

// Keeps the order of GetWorldCorners, which has to be the one ScreenQuad names.
ScreenQuad ScreenQuadOf(const RectTransform& rect, const Canvas& canvas) {
  const auto world = rect.GetWorldCorners();
  return {{canvas.WorldToScreen(world[0]), canvas.WorldToScreen(world[1]), canvas.WorldToScreen(world[2]),
           canvas.WorldToScreen(world[3])}};
}

// Leaves slot and z at their defaults; AddTriangle fills them in.
UiVertex Vertex(const Vector2& p, float u, float v, const Color& c) { return {p.x, p.y, u, v, c.r, c.g, c.b, c.a}; }

// Panels moved off the screen (slid-out menus) draw nothing; text may overhang its box, so only
// what is wholly outside is left out.
bool OutsideScreen(const ScreenQuad& quad, float width, float height) {
  // The bounds come from all four corners, since in a rotated or mirrored quad any of them can be
  // the extreme one.
  float left = quad.corners[0].x, right = left, low = quad.corners[0].y, high = low;
  for (const Vector2& p : quad.corners) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    low = std::min(low, p.y), high = std::max(high, p.y);
  }
  const float margin = std::max(right - left, high - low);  // for text overhanging its box
  // A quad 200 pixels wide and 50 high gets a margin of 200, so on the left it is dropped once its
  // right edge lies below -200.
  return right < -margin || left > width + margin || high < -margin || low > height + margin;
}

// Turns the sprite's pixel rectangle into fractions of its texture: a 64×32 sprite at (128, 0) of
// a 256×128 texture gives {0.5, 0, 0.25, 0.25}. Without a sprite or texture the full 0…1 range
// stands in.
Rect SpriteUv(const Sprite* sprite) {
  if (!sprite || !sprite->texture()) return {0, 0, 1, 1};
  const float w = static_cast<float>(sprite->texture()->width()), h = static_cast<float>(sprite->texture()->height());
  const Rect& r = sprite->rect();
  return {r.x / w, r.y / h, r.width / w, r.height / h};
}

// The point where a ray from `centre` (inside the unit square) at `degrees` leaves the square.
Vector2 SquareExit(const Vector2& centre, float degrees) {
  const float radians = degrees * Mathf::Deg2Rad;
  const Vector2 dir{std::cos(radians), std::sin(radians)};
  // The nearest side the ray faces decides: from the middle at 45 degrees both sides give t =
  // 0.707 and the exit is (1, 1). Components near zero are skipped, because the float cosine of 90
  // degrees can be a tiny negative number, and from centre (0, 0) that would give t = 0 and end
  // the ray where it starts.
  float t = 1e9f;
  if (dir.x > 1e-6f) t = std::min(t, (1 - centre.x) / dir.x);
  if (dir.x < -1e-6f) t = std::min(t, -centre.x / dir.x);
  if (dir.y > 1e-6f) t = std::min(t, (1 - centre.y) / dir.y);
  if (dir.y < -1e-6f) t = std::min(t, -centre.y / dir.y);
  return centre + dir * t;
}

// Cuts the geometry down to the filled part. Position and texture coordinates come from the same
// fractions, so a partial fill uncovers the picture instead of squeezing it.
void AddFilledImage(CanvasDrawList& list, Texture* texture, const ScreenQuad& quad, const Rect& uv, const Color& color,
                    const Image& image) {
  const float fill = image.fillAmount();
  if (fill <= 0) return;
  auto vertexAt = [&](float s, float t) {
    return Vertex(quad.At(s, t), uv.x + uv.width * s, uv.y + uv.height * t, color);
  };
  const int origin = image.fillOrigin;
  switch (image.fillMethod) {
    case Image::FillMethod::Horizontal:
    case Image::FillMethod::Vertical: {
      float s0 = 0, s1 = 1, t0 = 0, t1 = 1;
      // Origin 1 fills from the far end: with fill 0.3, s runs from 0.7 to 1, the right-hand 30
      // percent; any other origin gives 0 to 0.3.
      if (image.fillMethod == Image::FillMethod::Horizontal)
        (origin == 1 ? s0 : s1) = origin == 1 ? 1 - fill : fill;
      else
        (origin == 1 ? t0 : t1) = origin == 1 ? 1 - fill : fill;
      const UiVertex a = vertexAt(s0, t0), b = vertexAt(s0, t1), c = vertexAt(s1, t1), d = vertexAt(s1, t0);
      list.AddTriangle(texture, a, b, c);
      list.AddTriangle(texture, a, c, d);
      return;
    }
    default:
      break;
  }
  // Radial fills: a fan from the centre (a corner, an edge's middle or the middle) sweeping from
  // the origin by fill times the full angle.
  Vector2 centre{0.5f, 0.5f};
  // Angles run counter-clockwise from the right, so for a full circle origins 0 to 3 start at the
  // bottom, right, top and left.
  float start = -90 + 90.0f * static_cast<float>(origin % 4), sweep = 360;
  if (image.fillMethod == Image::FillMethod::Radial90) {
    static constexpr Vector2 kCorners[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    centre = kCorners[origin % 4];
    // A clockwise fill from origin 0, the bottom-left corner, starts at 90 degrees along the left
    // edge and ends at 0 along the bottom.
    start = 90 - 90.0f * static_cast<float>(origin % 4);
    sweep = 90;
  } else if (image.fillMethod == Image::FillMethod::Radial180) {
    static constexpr Vector2 kEdges[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    centre = kEdges[origin % 4];
    // Origin 0 is the middle of the bottom edge: a clockwise fill starts at 180 degrees, pointing
    // left, and passes over the top to 0.
    start = 180 - 90.0f * static_cast<float>(origin % 4);
    sweep = 180;
  }
  const float total = sweep * fill * (image.fillClockwise ? -1.0f : 1.0f);
  // One triangle for every 5 degrees begun, and at least two: a quarter of a full circle is 90
  // degrees, hence 18 steps. The angles belong to the unit square, so on an oblong image they
  // stretch with it.
  const int steps = std::max(2, static_cast<int>(std::ceil(std::fabs(total) / 5.0f)));
  const UiVertex middle = vertexAt(centre.x, centre.y);
  Vector2 previous = SquareExit(centre, start);
  for (int i = 1; i <= steps; ++i) {
    const Vector2 next = SquareExit(centre, start + total * static_cast<float>(i) / static_cast<float>(steps));
    list.AddTriangle(texture, middle, vertexAt(previous.x, previous.y), vertexAt(next.x, next.y));
    previous = next;
  }
}

void AddText(CanvasDrawList& list, const void* owner, const std::string& text, const ScreenQuad& quad, float pixelSize,
             TextAnchor alignment, float lineSpacing, bool richText, const Color& color) {
  if (text.empty()) return;
  TextLayoutSettings settings;
  settings.width = quad.width();
  settings.height = quad.height();
  settings.pixelSize = pixelSize;
  settings.alignment = alignment;
  settings.lineSpacing = lineSpacing;
  settings.richText = richText;
  // The width divides the glyph positions below, so it must be above zero.
  if (settings.pixelSize < 1 || settings.width <= 0) return;
  // A reference into the layout cache; nothing below asks for another layout, so it stays put
  // while the glyphs are read.
  const LaidOutText& laid = list.LaidOut(owner, text, settings);
  if (!laid.atlas || !laid.atlas->texture) return;
  Texture* atlas = laid.atlas->texture.Get();
  const float w = settings.width, h = settings.height;
  // Light text gets a soft dark drop shadow, so it stays readable over sky, grass and sunlit
  // panels alike.
  const bool light = 0.3f * color.r + 0.59f * color.g + 0.11f * color.b > 0.6f;
  // Screen y points up, so this is right and down: 2 pixels each way at size 36, and never less
  // than 1.
  const Vector2 drop = Vector2(1, -1) * std::max(1.0f, settings.pixelSize / 18.0f);
  // Pass 0 lays down the whole shadow before pass 1 draws the text, so no glyph's shadow falls on
  // its neighbour. Dark text starts at pass 1.
  for (int pass = light ? 0 : 1; pass < 2; ++pass) {
    const Vector2 shift = pass == 0 ? drop : Vector2::zero;
    const Color tint = pass == 0 ? Color(0, 0, 0, 0.45f * color.a) : color;
    for (const GlyphQuad& g : laid.glyphs) {
      // Glyph positions are pixels within the box; as fractions of it they follow the quad when it
      // is rotated.
      const std::array<Vector2, 4> corners = {quad.At(g.x0 / w, g.y0 / h) + shift, quad.At(g.x0 / w, g.y1 / h) + shift,
                                              quad.At(g.x1 / w, g.y1 / h) + shift, quad.At(g.x1 / w, g.y0 / h) + shift};
      list.AddQuad(atlas, corners, {g.u0, g.v0, g.u1 - g.u0, g.v1 - g.v0}, tint);
    }
  }
}

// A world label: centred on its position by its anchor, sized by the camera's perspective.
void AddTextMesh(CanvasDrawList& list, const TextMesh& label, const Camera& camera) {
  if (label.text().empty()) return;
  const Vector3 screen = camera.WorldToScreenPoint(label.transform()->position());
  // Drops labels behind the camera or before its near plane, ahead of the division by screen.z.
  if (screen.z <= camera.nearClipPlane) return;
  // One em is characterSize × 0.4 m at the default size; fontSize scales it from 10 points.
  const float em = label.characterSize * 0.4f * (label.fontSize > 0 ? static_cast<float>(label.fontSize) / 10.0f : 1.0f);
  // Pixels covered by one unit at distance 1. With 1080 pixels and a 60 degree view this is about
  // 935, so an em of 0.4 at distance 20 comes to about 18.7 pixels.
  const float focal = static_cast<float>(camera.pixelHeight()) * 0.5f /
                      std::tan(0.5f * camera.fieldOfView * Mathf::Deg2Rad);
  const float pixels = camera.orthographic ? em * static_cast<float>(camera.pixelHeight()) / (2 * camera.orthographicSize)
                                           : em * focal / screen.z;
  if (pixels < 4) return;
  const float size = std::min(pixels, 96.0f);
  const float boxW = size * 12, boxH = size * 2;
  // Column 0 puts the box to the right of the point and column 2 to its left; row 0 hangs it below
  // and row 2 stands it above. Anchor 4 centres it both ways.
  const int column = static_cast<int>(label.anchor) % 3, row = static_cast<int>(label.anchor) / 3;
  const float left = screen.x - boxW * (column == 0 ? 0.0f : column == 1 ? 0.5f : 1.0f);
  const float bottom = screen.y - boxH * (row == 0 ? 1.0f : row == 1 ? 0.5f : 0.0f);
  const ScreenQuad quad{{Vector2{left, bottom}, Vector2{left, bottom + boxH}, Vector2{left + boxW, bottom + boxH},
                         Vector2{left + boxW, bottom}}};
  // Aligning the text like the anchor keeps it against the point, as the box is usually far larger
  // than the text.
  const TextAnchor alignment = static_cast<TextAnchor>(row * 3 + column);
  // The label is tested against the scene's depth as if it stood this much nearer the camera: its
  // glyphs hang a couple of ems below the point it floats at, and the ground or the rider just
  // under it must not cut them; anything further in front (a bike, a tree, a hill) hides it.
  const float clearance = 2 * em + 0.5f;
  // An em of 0.4 gives a clearance of 1.3, so a label at distance 20 is tested as if at 18.7. The
  // lower bound keeps close labels just beyond the near plane.
  const float distance = std::max(camera.nearClipPlane * 1.01f, screen.z - clearance);
  // The camera looks along negative z in its own space, hence the minus sign.
  const Vector4 clip = camera.projectionMatrix() * Vector4(0, 0, -distance, 1);
  list.SetDepth(clip.w != 0 ? clip.z / clip.w : 0);
  AddText(list, &label, label.text(), quad, size, alignment, 1.0f, false, label.color());
}

}  // namespace

const LaidOutText& CanvasDrawList::LaidOut(const void* owner, const std::string& text,
                                           const TextLayoutSettings& s) {
  // The owner is a key and is not dereferenced. If a new label reuses an old address, the
  // comparison below decides whether the kept layout still fits. The atlas takes part because the
  // glyphs' texture coordinates belong to it.
  CachedText& entry = texts_[owner];
  const TextLayoutSettings& k = entry.settings;
  const FontAtlas* atlas = Font::Default().AtlasFor(s.pixelSize);
  const bool same = entry.atlas == atlas && entry.text == text && k.width == s.width && k.height == s.height &&
                    k.pixelSize == s.pixelSize && k.alignment == s.alignment && k.lineSpacing == s.lineSpacing &&
                    k.wrap == s.wrap && k.richText == s.richText;
  if (!same) {
    entry.text = text;
    entry.settings = s;
    entry.atlas = atlas;
    entry.laid = LayOutText(Font::Default(), text, s);
  }
  entry.usedInBuild = builds_;
  return entry.laid;
}

// Leaves the layout cache and its build counter alone, so text that has not changed is not laid
// out again.
void CanvasDrawList::Clear() {
  vertices_.clear();
  batches_.clear();
  labelBatches_ = 0;
  startNewBatch_ = false;
  depth_ = 0;
  quads_ = 0;
}

// Only the last batch can grow, since a batch is one unbroken run of vertices and adding to an
// earlier one would upset the draw order. A null texture takes slot 0 and fits any batch. The
// caller must append exactly vertexCount vertices straight afterwards.
float CanvasDrawList::Reserve(Texture* texture, int vertexCount) {
  UiBatch* batch = batches_.empty() || startNewBatch_ ? nullptr : &batches_.back();
  int slot = 0;
  if (texture && batch) {
    const auto end = batch->textures.begin() + batch->textureCount;
    const auto found = std::find(batch->textures.begin(), end, texture);
    if (found != end) {
      slot = static_cast<int>(found - batch->textures.begin()) + 1;
    } else if (batch->textureCount < kUiTextureSlots) {
      batch->textures[static_cast<size_t>(batch->textureCount)] = texture;
      slot = ++batch->textureCount;
    } else {
      // All slots are taken by other textures, so a new batch has to begin.
      batch = nullptr;
    }
  }
  if (!batch) {
    startNewBatch_ = false;
    batches_.push_back({});
    batch = &batches_.back();
    batch->firstVertex = static_cast<int>(vertices_.size());
    if (texture) {
      batch->textures[0] = texture;
      batch->textureCount = 1;
      slot = 1;
    }
  }
  batch->vertexCount += vertexCount;
  return static_cast<float>(slot);
}

void CanvasDrawList::AddTriangle(Texture* texture, const UiVertex& a, const UiVertex& b, const UiVertex& c) {
  // One visible corner is enough to keep the triangle, as alpha blends across it.
  if (a.a <= 0 && b.a <= 0 && c.a <= 0) return;
  const float slot = Reserve(texture, 3);
  const size_t first = vertices_.size();
  vertices_.insert(vertices_.end(), {a, b, c});
  for (size_t i = first; i < vertices_.size(); ++i) {
    vertices_[i].slot = slot;
    vertices_[i].z = depth_;
  }
}

void CanvasDrawList::AddQuad(Texture* texture, const std::array<Vector2, 4>& c, const Rect& uv, const Color& color) {
  if (color.a <= 0) return;
  const float slot = Reserve(texture, 6);
  auto vertex = [&](const Vector2& p, float u, float v) {
    return UiVertex{p.x, p.y, u, v, color.r, color.g, color.b, color.a, slot, depth_};
  };
  const UiVertex bl = vertex(c[0], uv.x, uv.y), tl = vertex(c[1], uv.x, uv.y + uv.height),
                 tr = vertex(c[2], uv.x + uv.width, uv.y + uv.height), br = vertex(c[3], uv.x + uv.width, uv.y);
  vertices_.insert(vertices_.end(), {bl, tl, tr, bl, tr, br});
  // Counts AddQuad's quads only; the triangles of filled images are left out.
  ++quads_;
}

void CanvasDrawList::Build() {
  const std::vector<TextMesh*> labels = Object::FindObjectsOfType<TextMesh>();
  Build(Camera::main(), labels);
}

void CanvasDrawList::Build(const Camera* camera, std::span<TextMesh* const> labels) {
  Clear();
  // Advanced first, so that layouts used below carry this build's number. At build 240 the sweep
  // drops entries last used in build 119 or earlier.
  ++builds_;
  // Labels gone since the last builds drop out of the layout cache now and then.
  if (builds_ % 120 == 0) std::erase_if(texts_, [this](const auto& entry) { return entry.second.usedInBuild + 120 < builds_; });
  if (camera) {
    for (TextMesh* label : labels)
      if ((camera->cullingMask & (1 << label->gameObject()->layer())) != 0)
        AddTextMesh(*this, *label, *camera);
  }
  depth_ = 0;
  // Fixes where the labels end. The flag then forces a fresh batch, or the first canvas graphic
  // could join the last label batch and be drawn with the scene.
  labelBatches_ = static_cast<int>(batches_.size());
  startNewBatch_ = true;
  // Has to come before any corners are read below, or they could be last frame's.
  EventSystem::UpdateLayout();
  const float screenWidth = static_cast<float>(Screen::width()), screenHeight = static_cast<float>(Screen::height());
  for (const RaycastResult& entry : EventSystem::GraphicsInDrawOrder()) {
    Graphic* graphic = entry.graphic.Get();
    const Canvas* canvas = graphic ? Canvas::Of(graphic->gameObject()) : nullptr;
    if (!canvas) continue;
    const Color color = graphic->displayedColor();
    if (color.a <= 0) continue;
    RectTransform* rect = graphic->rectTransform();
    const ScreenQuad quad = ScreenQuadOf(*rect, *canvas);
    if (OutsideScreen(quad, screenWidth, screenHeight)) continue;
    // The concrete type picks the shape; a graphic of any other type adds nothing.
    if (auto* image = dynamic_cast<Image*>(graphic)) {
      Sprite* sprite = image->sprite();
      Texture* texture = sprite ? sprite->texture() : nullptr;
      const Rect uv = SpriteUv(sprite);
      if (image->type == Image::Type::Filled)
        AddFilledImage(*this, texture, quad, uv, color, *image);
      else
        AddQuad(texture, quad.corners, uv, color);
    } else if (auto* raw = dynamic_cast<RawImage*>(graphic)) {
      AddQuad(raw->texture(), quad.corners, raw->uvRect, color);
    } else if (auto* text = dynamic_cast<Text*>(graphic)) {
      const float unitsHigh = rect->rect().height;
      if (unitsHigh <= 0) continue;
      // Scales the font by screen pixels per canvas unit: size 24 in a box 50 units high that
      // covers 75 pixels becomes 36.
      const float pixelSize = static_cast<float>(text->fontSize) * quad.height() / unitsHigh;
      AddText(*this, text, text->text(), quad, pixelSize, text->alignment, text->lineSpacing, text->supportRichText, color);
    }
  }
}

}  // namespace mtb
