/*
 * Supplies a four-float value type with componentwise arithmetic, a dot product and interpolation,
 * nearly all of it usable in constant expressions. Conversions to and from Vector3 are explicit
 * because w has to be chosen or dropped. Lerp only limits its factor and leaves the blending to
 * LerpUnclamped.
 */
#pragma once
#include <cassert>
#include <cmath>
#include <iosfwd>

#include "platform/math/Vector3.h"

namespace mtb {

// Homogeneous coordinates and matrix rows/columns. Default is zero.
struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
  // A direction has w = 0, a point w = 1.
  explicit constexpr Vector4(const Vector3& v, float w = 0.0f) : x(v.x), y(v.y), z(v.z), w(w) {}
  // Drops w (no perspective divide).
  explicit constexpr operator Vector3() const { return {x, y, z}; }

  // Only declared here, since the struct is still incomplete at this point; the constexpr
  // definitions follow it.
  static const Vector4 zero;
  static const Vector4 one;

  // 0…3 are x, y, z, w; other indices are a programming error.
  constexpr float& operator[](int i) {
    // With NDEBUG defined the check disappears, and every index outside 0…2 selects w.
    assert(i >= 0 && i < 4);
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
  }
  constexpr float operator[](int i) const {
    assert(i >= 0 && i < 4);
    return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w));
  }

  // w counts toward the length: (3, 4, 0, 1) measures sqrt(26), not 5.
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }

  constexpr Vector4& operator+=(const Vector4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
  constexpr Vector4& operator-=(const Vector4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
  constexpr Vector4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
  // Nothing checks for s = 0; under IEEE arithmetic the components then become infinite or NaN.
  constexpr Vector4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }

  static constexpr float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // A t outside 0…1 extrapolates: from 2 to 6, t = 1.5 gives 8. Rounding can leave the result at t
  // = 1 slightly off b.
  static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
  }
  static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
  }
};

// inline gives the constants a single definition however many sources include the header.
inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

constexpr Vector4 operator+(const Vector4& a, const Vector4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vector4 operator-(const Vector4& a, const Vector4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator-(const Vector4& v) { return {-v.x, -v.y, -v.z, -v.w}; }
constexpr Vector4 operator*(const Vector4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr Vector4 operator*(float s, const Vector4& v) { return v * s; }
constexpr Vector4 operator/(const Vector4& v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }
// Exact comparison: 0 equals -0, and a vector with a NaN component differs even from itself.
constexpr bool operator==(const Vector4& a, const Vector4& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(const Vector4& a, const Vector4& b) { return !(a == b); }
std::ostream& operator<<(std::ostream& out, const Vector4& v);

}  // namespace mtb
