#pragma once
// Conversions between our maths types and Bullet's, for the backend only.
#include <btBulletDynamicsCommon.h>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace mtb::bt {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion ToQuat(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(const Vector3& position, const Quaternion& rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

// A pose without scale: where an object is and how it is turned.
struct Pose {
  Vector3 position;
  Quaternion rotation;

  Vector3 TransformPoint(const Vector3& local) const { return position + rotation * local; }
  Pose operator*(const Pose& local) const { return {TransformPoint(local.position), rotation * local.rotation}; }
  Pose Inverse() const {
    const Quaternion inverse = Quaternion::Inverse(rotation);
    return {inverse * -position, inverse};
  }
  btTransform ToBt() const { return bt::ToBt(position, rotation); }
  static Pose FromBt(const btTransform& t) { return {ToVec(t.getOrigin()), ToQuat(t.getRotation())}; }
};

}  // namespace mtb::bt
