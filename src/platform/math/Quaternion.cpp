#include "platform/math/Quaternion.h"

#include <cmath>
#include <ostream>

namespace mtb {

namespace {

constexpr double kDeg2Rad = 3.14159265358979323846 / 180.0;
constexpr double kRad2Deg = 180.0 / 3.14159265358979323846;

Quaternion Scaled(const Quaternion& q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }

Quaternion Sum(const Quaternion& a, const Quaternion& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

// An angle in degrees wrapped into [0, 360), with -0 read as 0.
float Wrap360(double degrees) {
  // fmod is exact and returns an angle already within a turn as it is (what atan2 gives always is).
  double wrapped = degrees > -360.0 && degrees < 360.0 ? degrees : std::fmod(degrees, 360.0);
  if (wrapped < 0.0) wrapped += 360.0;
  float result = static_cast<float>(wrapped);
  if (result >= 360.0f) result = 0.0f;  // 359.99999999 rounds up to 360 in float
  return result + 0.0f;
}

// atan2 of a zero over a positive number is that zero, sign and all (as C's Annex F has it), so
// the call is skipped for it: a rotation about one axis gives two such angles.
double Atan2(double y, double x) { return y == 0.0 && x > 0.0 ? y : std::atan2(y, x); }

// The rotation whose matrix has the columns right, up and forward (an orthonormal basis).
Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward) {
  const double m00 = right.x, m01 = up.x, m02 = forward.x;
  const double m10 = right.y, m11 = up.y, m12 = forward.y;
  const double m20 = right.z, m21 = up.z, m22 = forward.z;
  const double trace = m00 + m11 + m22;
  double x = 0, y = 0, z = 0, w = 1;
  // Divide by the largest of the four candidates to stay accurate for every rotation.
  if (trace > 0.0) {
    const double s = std::sqrt(trace + 1.0) * 2.0;
    w = 0.25 * s;
    x = (m21 - m12) / s;
    y = (m02 - m20) / s;
    z = (m10 - m01) / s;
  } else if (m00 > m11 && m00 > m22) {
    const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
    w = (m21 - m12) / s;
    x = 0.25 * s;
    y = (m01 + m10) / s;
    z = (m02 + m20) / s;
  } else if (m11 > m22) {
    const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
    w = (m02 - m20) / s;
    x = (m01 + m10) / s;
    y = 0.25 * s;
    z = (m12 + m21) / s;
  } else {
    const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
    w = (m10 - m01) / s;
    x = (m02 + m20) / s;
    y = (m12 + m21) / s;
    z = 0.25 * s;
  }
  return Quaternion::Normalize(
      {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)});
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  const double hx = 0.5 * xDeg * kDeg2Rad;
  const double hy = 0.5 * yDeg * kDeg2Rad;
  const double hz = 0.5 * zDeg * kDeg2Rad;
  // Most rotations turn about one or two axes; sin and cos of a zero are exact (the zero's sign
  // kept), so skipping the calls gives the same bits.
  const auto sine = [](double a) { return a == 0.0 ? a : std::sin(a); };
  const auto cosine = [](double a) { return a == 0.0 ? 1.0 : std::cos(a); };
  const double sx = sine(hx), cx = cosine(hx);
  const double sy = sine(hy), cy = cosine(hy);
  const double sz = sine(hz), cz = cosine(hz);
  // Expanded yaw(Y) * pitch(X) * roll(Z).
  return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
          static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::eulerAngles() const { return eulerAngles(kPitch | kYaw | kRoll); }

Vector3 Quaternion::eulerAngles(unsigned axes) const {
  const Quaternion q = normalized();
  const double x = q.x, y = q.y, z = q.z, w = q.w;
  // Entries of the rotation matrix R = Ry(yaw) * Rx(pitch) * Rz(roll) that the angles come from.
  const double r10 = 2.0 * (x * y + w * z);
  const double r11 = 1.0 - 2.0 * (x * x + z * z);
  const double sinPitch = 2.0 * (w * x - y * z);  // -r12
  // cos(pitch) = sqrt(cosSquared). The square root is taken only where its value is used: whether
  // it falls below the gimbal limit is plain from cosSquared away from the limit (the root is
  // correctly rounded, so it keeps the order), and a level pitch is atan2 of a zero.
  const double cosSquared = r10 * r10 + r11 * r11;
  // Below this cos(pitch) the yaw/roll split is float noise (within ~0.0006 degrees of a pole).
  constexpr double kGimbalCos = 1e-5;
  const bool gimbal = cosSquared >= 1e-9 ? false : cosSquared < 1e-11 ? true : std::sqrt(cosSquared) < kGimbalCos;

  double pitch = 0, yaw = 0, roll = 0;
  if (gimbal) {
    pitch = sinPitch > 0.0 ? 90.0 : -90.0;
    if (axes & kYaw) {
      const double r00 = 1.0 - 2.0 * (y * y + z * z);
      const double r20 = 2.0 * (x * z - w * y);
      yaw = Atan2(-r20, r00) * kRad2Deg;
    }
  } else {
    if (axes & kPitch) {
      const bool level = sinPitch == 0.0 && cosSquared > 0.0;
      pitch = (level ? sinPitch : std::atan2(sinPitch, std::sqrt(cosSquared))) * kRad2Deg;
    }
    if (axes & kYaw) {
      const double r02 = 2.0 * (x * z + w * y);
      const double r22 = 1.0 - 2.0 * (x * x + y * y);
      yaw = Atan2(r02, r22) * kRad2Deg;
    }
    if (axes & kRoll) roll = Atan2(r10, r11) * kRad2Deg;
  }
  return {axes & kPitch ? Wrap360(pitch) : 0.0f, axes & kYaw ? Wrap360(yaw) : 0.0f, axes & kRoll ? Wrap360(roll) : 0.0f};
}

bool Quaternion::CertainlyLevelWithin(double tanPitch, double tanRoll) const {
  // The same entries eulerAngles() takes its angles from. Away from the pole pitch is
  // atan2(sinPitch, sqrt(cosSquared)) and roll atan2(r10, r11): each within its angle exactly when
  // the ratio is within the tangent, and the squares compare like their roots.
  const Quaternion q = normalized();
  const double x = q.x, y = q.y, z = q.z, w = q.w;
  const double r10 = 2.0 * (x * y + w * z);
  const double r11 = 1.0 - 2.0 * (x * x + z * z);
  const double sinPitch = 2.0 * (w * x - y * z);
  const double cosSquared = r10 * r10 + r11 * r11;
  return cosSquared >= 1e-9 && sinPitch * sinPitch < tanPitch * tanPitch * cosSquared && r11 > 0.0 &&
         std::fabs(r10) < tanRoll * r11;
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
  const Vector3 unit = axis.normalized();
  if (unit == Vector3::zero) return identity;
  const double half = 0.5 * angleDeg * kDeg2Rad;
  const float s = static_cast<float>(std::sin(half));
  return {unit.x * s, unit.y * s, unit.z * s, static_cast<float>(std::cos(half))};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
  const Quaternion q = normalized();
  const double w = Mathf::Clamp(q.w, -1.0f, 1.0f);
  angleDeg = static_cast<float>(2.0 * std::acos(w) * kRad2Deg);
  const double s = std::sqrt(1.0 - w * w);
  if (s < 1e-6) {
    axis = Vector3::right;
    return;
  }
  axis = Vector3{q.x, q.y, q.z}.normalized();
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& upwards) {
  const Vector3 f = forward.normalized();
  if (f == Vector3::zero) return identity;
  const Vector3 r = Vector3::Cross(upwards, f).normalized();
  if (r == Vector3::zero) return FromToRotation(Vector3::forward, f);  // no usable up: any roll will do
  const Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = from.normalized();
  const Vector3 b = to.normalized();
  if (a == Vector3::zero || b == Vector3::zero) return identity;
  const float d = Vector3::Dot(a, b);
  if (d < -1.0f + 1e-6f) {
    // Opposite directions: half a turn about any axis perpendicular to from.
    Vector3 axis = Vector3::Cross(Vector3::right, a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, a);
    return AngleAxis(180.0f, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  const float sqrLength = Dot(q, q);
  if (!(sqrLength > 1e-30f)) return identity;
  return {-q.x / sqrLength, -q.y / sqrLength, -q.z / sqrLength, q.w / sqrLength};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // The relative rotation's vector part is sin(θ/2), its w cos(θ/2): atan2 keeps small angles exact.
  const Quaternion r = Inverse(a) * b;
  const double s = std::sqrt(double(r.x) * r.x + double(r.y) * r.y + double(r.z) * r.z);
  return static_cast<float>(2.0 * std::atan2(s, std::fabs(double(r.w))) * kRad2Deg);
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  const Quaternion from = Normalize(a);
  Quaternion to = Normalize(b);
  float cosTheta = Dot(from, to);
  if (cosTheta < 0.0f) {  // q and -q are the same rotation: take the shorter arc
    to = Scaled(to, -1.0f);
    cosTheta = -cosTheta;
  }
  if (cosTheta > 0.9995f) {
    // Nearly equal: the arc is straight enough to interpolate linearly without dividing by ~0.
    return Normalize(Sum(Scaled(from, 1.0f - t), Scaled(to, t)));
  }
  const double theta = std::acos(static_cast<double>(cosTheta));
  const double sinTheta = std::sin(theta);
  const float weightFrom = static_cast<float>(std::sin((1.0 - t) * theta) / sinTheta);
  const float weightTo = static_cast<float>(std::sin(t * theta) / sinTheta);
  return Normalize(Sum(Scaled(from, weightFrom), Scaled(to, weightTo)));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  const Quaternion to = Dot(a, b) < 0.0f ? Scaled(b, -1.0f) : b;
  return Normalize(Sum(Scaled(a, 1.0f - t), Scaled(to, t)));
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

std::ostream& operator<<(std::ostream& out, const Quaternion& q) {
  return out << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

}  // namespace mtb
