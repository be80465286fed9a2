/*
 * Turns one vector toward another, builds perpendicular unit axes, damps and prints. Turning and
 * axis building share one helper for inputs that leave the perpendicular undetermined. The
 * three-vector OrthoNormalize runs the two-vector one first, because the binormal is projected
 * against the finished normal and tangent.
 */
#include "platform/math/Vector3.h"

#include <ostream>

#include "platform/math/SmoothDampVector.h"

namespace mtb {

namespace {

// Some unit vector perpendicular to the unit vector v.
Vector3 AnyPerpendicular(const Vector3& v) {
  // With |x| under 0.9, right is at least 25 degrees off v's line; otherwise |y| is at most about
  // 0.44 and up is well clear, so the cross product never nears zero.
  const Vector3 helper = Mathf::Abs(v.x) < 0.9f ? Vector3::right : Vector3::up;
  return Vector3::Cross(v, helper).normalized();
}

}  // namespace

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
  const float currentLength = current.magnitude();
  const float targetLength = target.magnitude();
  if (currentLength < 1e-6f || targetLength < 1e-6f) {
    return MoveTowards(current, target, maxMagnitudeDelta);  // no direction to turn
  }
  const Vector3 from = current / currentLength;
  const Vector3 to = target / targetLength;
  const Vector3 cross = Cross(from, to);
  const float crossLength = cross.magnitude();
  const float angle = std::atan2(crossLength, Dot(from, to));

  // A negative maxRadiansDelta turns away from target, at most until it points the other way.
  const float step = Mathf::Max(Mathf::Min(angle, maxRadiansDelta), angle - Mathf::PI);
  // Parallel or opposite directions give no usable cross product; for a half turn any
  // perpendicular serves as axis.
  const Vector3 axis = crossLength > 1e-6f ? cross / crossLength : AnyPerpendicular(from);
  // Rodrigues' formula without its term along the axis, which vanishes because axis is
  // perpendicular to from.
  const Vector3 direction = from * std::cos(step) + Cross(axis, from) * std::sin(step);
  const float length = Mathf::MoveTowards(currentLength, targetLength, maxMagnitudeDelta);
  return direction.normalized() * length;
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
  normal.Normalize();
  if (normal == zero) normal = up;
  tangent = ProjectOnPlane(tangent, normal).normalized();
  if (tangent == zero) tangent = AnyPerpendicular(normal);
}

void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent, Vector3& binormal) {
  OrthoNormalize(normal, tangent);
  // The binormal keeps the side it was given on, so the three axes may have either handedness.
  binormal = ProjectOnPlane(ProjectOnPlane(binormal, normal), tangent).normalized();
  if (binormal == zero) binormal = Cross(normal, tangent);
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  return SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

std::ostream& operator<<(std::ostream& out, const Vector3& v) {
  return out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

}  // namespace mtb
