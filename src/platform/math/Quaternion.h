#pragma once
#include <cmath>
#include <iosfwd>

#include "platform/math/Vector3.h"

namespace mtb {

// A rotation. Unlike the engine's, a default-constructed Quaternion is the identity (0, 0, 0, 1),
// so a forgotten initialiser never yields an invalid zero rotation. All angles are degrees.
// Rotations compose right to left: (a * b) * v == a * (b * v).
struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}

  static const Quaternion identity;

  // Roll z about Z first, then pitch x about X, then yaw y about Y (q = yaw * pitch * roll).
  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // The Euler angles of this rotation, each in [0, 360). Pitch is read in [-90, 90] (then wrapped,
  // so -10 reads 350); looking straight up or down all turning is reported as yaw and roll is 0.
  Vector3 eulerAngles() const;
  // Only the angles named (kPitch | kYaw | kRoll), each exactly as eulerAngles() gives it; the
  // others read 0.
  enum EulerAxis : unsigned { kPitch = 1, kYaw = 2, kRoll = 4 };
  Vector3 eulerAngles(unsigned axes) const;
  // True only when eulerAngles() certainly reads a pitch and a roll within some angle of 0 either
  // way (350 is within 10), told without trigonometry: tanPitch and tanRoll are the tangents of
  // those angles, each under 90 degrees. False says nothing.
  bool CertainlyLevelWithin(double tanPitch, double tanRoll) const;
  void SetEulerAngles(const Vector3& degrees) { *this = Euler(degrees); }

  // Rotation of angleDeg about axis (any length; a zero axis gives identity).
  static Quaternion AngleAxis(float angleDeg, const Vector3& axis);
  // angleDeg in [0, 360] and a unit axis; identity reads angle 0 about Vector3::right.
  void ToAngleAxis(float& angleDeg, Vector3& axis) const;
  // The rotation that turns Vector3::forward to forward and Vector3::up as close to upwards as it
  // can. A zero forward gives identity; forward parallel to upwards gives the shortest turn from
  // Vector3::forward to forward.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& upwards = Vector3::up);
  // The shortest rotation turning direction from to direction to (identity if either is zero).
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

  static Quaternion Inverse(const Quaternion& q);
  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle of the rotation taking a to b, degrees 0…180.
  static float Angle(const Quaternion& a, const Quaternion& b);
  // Spherical interpolation along the shorter arc; Slerp clamps t to 0…1.
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Normalised linear interpolation along the shorter arc: cheaper than Slerp, not constant speed.
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Turns from toward to by at most maxDegreesDelta, never past to.
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

  // Unit length copy; identity when the quaternion is (nearly) zero.
  static Quaternion Normalize(const Quaternion& q);
  Quaternion normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

// Inline: every transform's rotation passes here when it is set. A quaternion whose squared length
// is exactly 1 would be scaled by exactly 1, so it is returned as it is.
inline Quaternion Quaternion::Normalize(const Quaternion& q) {
  const float sqrLength = Dot(q, q);
  if (sqrLength == 1.0f) return q;
  const float length = std::sqrt(sqrLength);
  if (!(length > 1e-15f)) return identity;
  const float scale = 1.0f / length;
  return {q.x * scale, q.y * scale, q.z * scale, q.w * scale};
}

// Applies b first, then a.
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v (q must be unit length).
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
  // v + 2w(u × v) + 2u × (u × v), with u the vector part: fewer operations than q v q⁻¹.
  const Vector3 u{q.x, q.y, q.z};
  const Vector3 t = 2.0f * Vector3::Cross(u, v);
  return v + q.w * t + Vector3::Cross(u, t);
}

// Equal when they describe (nearly) the same rotation the same way round: Dot > 1 - 1e-6, which
// treats rotations less than about 0.16 degrees apart as equal.
constexpr bool operator==(const Quaternion& a, const Quaternion& b) {
  return Quaternion::Dot(a, b) > 1.0f - 1e-6f;
}
constexpr bool operator!=(const Quaternion& a, const Quaternion& b) { return !(a == b); }
std::ostream& operator<<(std::ostream& out, const Quaternion& q);

}  // namespace mtb
