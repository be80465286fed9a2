/*
 * Defines a float colour for arithmetic and a byte colour for compact storage. Color's operators
 * work on all four components, alpha included, and leave results unclamped. Color32 has no
 * arithmetic: convert to Color, compute, and convert back, at which point ToByte clamps and
 * rounds. Both conversions are explicit, so precision is never lost by accident.
 */
#pragma once
#include <cassert>
#include <cstdint>
#include <iosfwd>

#include "platform/math/Mathf.h"

namespace mtb {

// Linear RGBA colour, components nominally 0…1 (not clamped, so HDR values survive arithmetic).
struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}

  // Only declared here, because Color is still incomplete inside its own body; the constexpr
  // values follow the struct.
  static const Color white;
  static const Color black;
  static const Color red;
  static const Color green;
  static const Color blue;
  static const Color yellow;  // the engine's warm yellow (1, 0.92, 0.016), not pure (1, 1, 0)
  static const Color cyan;
  static const Color magenta;
  static const Color gray;
  static const Color grey;
  static const Color clear;  // transparent black

  // 0…3 are r, g, b, a; other indices are a programming error.
  constexpr float& operator[](int i) {
    // With asserts compiled out, an index other than 0, 1 or 2 reaches a.
    assert(i >= 0 && i < 4);
    return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a));
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 4);
    return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a));
  }

  // Perceived brightness (Rec. 601 weights), as the engine's grayscale.
  constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }

  // Extrapolates when t is outside 0…1: between components 0 and 1, t = 1.5 gives 1.5. Lerp is the
  // form that limits t first.
  static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  static constexpr Color Lerp(const Color& x, const Color& y, float t) {
    return LerpUnclamped(x, y, Mathf::Clamp01(t));
  }
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
// Converted to Color32 this gives the bytes 255, 235, 4, 255.
inline constexpr Color Color::yellow{1.0f, 0.921568632f, 0.0156862754f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
// Component-wise (tinting).
constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
// Scales alpha too: opaque white times 0.5 is half-transparent grey, so restore a afterwards if
// only brightness should change.
constexpr Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator*(float s, const Color& c) { return c * s; }
constexpr Color operator/(const Color& c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
// Exact comparison with no tolerance, so colours that went through different arithmetic may differ
// in the last bits; a NaN component makes a colour unequal even to itself.
constexpr bool operator==(const Color& x, const Color& y) {
  return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(const Color& x, const Color& y) { return !(x == y); }
std::ostream& operator<<(std::ostream& out, const Color& c);

// An 8-bit-per-channel colour (textures, vertex colours). Converting from Color clamps each
// component to 0…1 and rounds to the nearest of 0…255.
struct Color32 {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 255;

  constexpr Color32() = default;
  constexpr Color32(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) : r(r), g(g), b(b), a(a) {}
  explicit Color32(const Color& c) : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
  // A byte colour survives the trip to Color and back, because ToByte's rounding absorbs the tiny
  // error of dividing by 255.
  explicit constexpr operator Color() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

 private:
  static uint8_t ToByte(float v) {
    // Written as a negated test because every comparison with NaN is false, and converting NaN to
    // an integer is undefined.
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 1.0f) return 255;
    // Adding 0.5 before truncation rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128. The early
    // returns keep the result within a byte.
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
  }
};

constexpr bool operator==(const Color32& x, const Color32& y) {
  return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
}
constexpr bool operator!=(const Color32& x, const Color32& y) { return !(x == y); }
std::ostream& operator<<(std::ostream& out, const Color32& c);

}  // namespace mtb
