#include "content/menus/IconSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "platform/core/Engine.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"

namespace mtb::icon_sprites {
namespace {

constexpr int kSize = 64;        // texture pixels a side
constexpr int kSubsamples = 4;   // per pixel and axis, for soft edges

// Whether a point of the picture (x and y from -1 to 1, y up) is inside the shape.
using Shape = std::function<bool(Vector2)>;

// Painted once for the whole run: every scene load builds its menus again, and run-time assets
// live as long as the engine, so a fresh picture per load would grow the game with every race.
struct IconAssets final : EngineSystem {
  std::map<std::string, Sprite*> painted;  // by name
};

Sprite* Paint(const std::string& name, const Shape& inside, const Color& color) {
  Sprite*& cached = Engine::Current().System<IconAssets>().painted[name];
  if (cached) return cached;
  // Painted when first drawn: a race without a screen, or a menu never opened, paints none.
  Texture2D* texture = Texture2D::CreatePainted(kSize, kSize, name, [inside, color](int x, int y) {
    int hits = 0;
    for (int sy = 0; sy < kSubsamples; ++sy)
      for (int sx = 0; sx < kSubsamples; ++sx) {
        const float u = (static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / kSubsamples) / kSize;
        const float v = (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / kSubsamples) / kSize;
        if (inside(Vector2(u * 2 - 1, v * 2 - 1))) ++hits;
      }
    Color pixel = color;
    pixel.a = color.a * static_cast<float>(hits) / (kSubsamples * kSubsamples);
    return pixel;
  });
  Sprite* sprite = Sprite::Create(texture, Rect(0, 0, kSize, kSize));
  if (sprite) sprite->name = name;
  cached = sprite;
  return sprite;
}

float Length(Vector2 p) { return std::sqrt(p.x * p.x + p.y * p.y); }
bool InBox(Vector2 p, float left, float bottom, float right, float top) {
  return p.x >= left && p.x <= right && p.y >= bottom && p.y <= top;
}

bool PadlockShape(Vector2 p) {
  const bool keyhole = Length(p - Vector2(0, -0.35f)) < 0.14f || InBox(p, -0.06f, -0.7f, 0.06f, -0.35f);
  const bool body = InBox(p, -0.65f, -0.9f, 0.65f, 0.1f) && !keyhole;
  const float ring = Length(p - Vector2(0, 0.35f));
  const bool shackle = ((p.y >= 0.35f && ring > 0.3f && ring < 0.5f) ||
                        (InBox(p, -0.5f, 0.05f, -0.3f, 0.35f) || InBox(p, 0.3f, 0.05f, 0.5f, 0.35f)));
  return body || shackle;
}

// A box of cartridges: three upright rounds with pointed tips.
bool BulletsShape(Vector2 p) {
  for (float cx : {-0.5f, 0.0f, 0.5f}) {
    const Vector2 q = p - Vector2(cx, 0);
    if (InBox(q, -0.16f, -0.85f, 0.16f, 0.25f)) return true;
    if (q.y > 0.25f && q.y < 0.75f && std::fabs(q.x) < 0.16f * (0.75f - q.y) / 0.5f) return true;
  }
  return false;
}

// A tyre: a thick ring with a hub.
bool TyreShape(Vector2 p) {
  const float r = Length(p);
  return (r > 0.5f && r < 0.9f) || r < 0.18f;
}

// A bike frame: the two triangles of a diamond frame in thick strokes.
bool FrameShape(Vector2 p) {
  const auto nearSegment = [&](Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float t = std::clamp(Vector2::Dot(p - a, ab) / Vector2::Dot(ab, ab), 0.0f, 1.0f);
    return Length(p - (a + ab * t)) < 0.1f;
  };
  const Vector2 rear(-0.8f, -0.5f), bottom(-0.1f, -0.5f), seat(-0.3f, 0.55f), head(0.6f, 0.45f), front(0.8f, -0.5f);
  return nearSegment(rear, bottom) || nearSegment(rear, seat) || nearSegment(bottom, seat) ||
         nearSegment(seat, head) || nearSegment(bottom, head) || nearSegment(head, front);
}

// A bell: a dome widening to a rim, with the clapper below.
bool BellShape(Vector2 p) {
  const bool dome = p.y > -0.45f && p.y < 0.65f && std::fabs(p.x) < 0.35f + 0.35f * (0.65f - p.y) / 1.1f &&
                    Length(p - Vector2(0, 0.3f)) < 0.75f;
  const bool rim = InBox(p, -0.8f, -0.6f, 0.8f, -0.45f);
  const bool clapper = Length(p - Vector2(0, -0.75f)) < 0.15f;
  const bool knob = Length(p - Vector2(0, 0.75f)) < 0.12f;
  return dome || rim || clapper || knob;
}

bool FinishFlagShape(Vector2 p) {
  if (InBox(p, -0.85f, -0.95f, -0.72f, 0.9f)) return true;  // the pole
  if (!InBox(p, -0.72f, 0.0f, 0.85f, 0.85f)) return false;
  constexpr int kColumns = 5, kRows = 3;
  const int column = static_cast<int>((p.x + 0.72f) / (1.57f / kColumns));
  const int row = static_cast<int>(p.y / (0.85f / kRows));
  return (column + row) % 2 == 0;
}

bool DiscShape(Vector2 p) { return Length(p) < 0.8f; }

// A bright colour from the identifier's letters: the same item always gets the same one.
Color ColourOf(const std::string& identifier) {
  unsigned hash = 2166136261u;
  for (unsigned char c : identifier) hash = (hash ^ c) * 16777619u;
  const float hue = static_cast<float>(hash % 360) / 60.0f;
  const float x = 1 - std::fabs(std::fmod(hue, 2.0f) - 1);
  const int sector = static_cast<int>(hue);
  const float lo = 0.25f, hi = 0.95f, mid = lo + (hi - lo) * x;
  switch (sector) {
    case 0: return Color(hi, mid, lo, 1);
    case 1: return Color(mid, hi, lo, 1);
    case 2: return Color(lo, hi, mid, 1);
    case 3: return Color(lo, mid, hi, 1);
    case 4: return Color(mid, lo, hi, 1);
    default: return Color(hi, lo, mid, 1);
  }
}

}  // namespace

Sprite* Padlock() { return Paint("Padlock", PadlockShape, Color::white); }

Sprite* FinishFlag() { return Paint("FinishFlag", FinishFlagShape, Color::white); }

Sprite* StoreItem(const std::string& identifier) {
  struct Look {
    Shape shape;
    Color color;
  };
  static const std::map<std::string, Look> kShipped = {
      {"onehundred_bullets", {BulletsShape, Color(0.85f, 0.65f, 0.25f, 1)}},
      {"spare_tyres", {TyreShape, Color(0.15f, 0.15f, 0.17f, 1)}},
      {"carbon_frame", {FrameShape, Color(0.9f, 0.25f, 0.2f, 1)}},
      {"golden_bell", {BellShape, Color(1.0f, 0.82f, 0.2f, 1)}},
  };
  const auto shipped = kShipped.find(identifier);
  const std::string name = "Icon " + identifier;
  if (shipped != kShipped.end()) return Paint(name, shipped->second.shape, shipped->second.color);
  return Paint(name, DiscShape, ColourOf(identifier));
}

}  // namespace mtb::icon_sprites
