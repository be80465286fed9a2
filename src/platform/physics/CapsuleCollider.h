#pragma once
#include "platform/physics/Collider.h"

namespace mtb {

// A capsule: a cylinder with hemispherical ends along one local axis. height is the full length
// including both ends (never less than the diameter), metres.
class CapsuleCollider final : public Collider {
 public:
  enum Direction { X = 0, Y = 1, Z = 2 };

  CapsuleCollider() : Collider(Kind::Capsule) {}

  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& center);
  float radius() const { return radius_; }
  void SetRadius(float radius);
  float height() const { return height_; }
  void SetHeight(float height);
  // The local axis the capsule lies along: 0 = x, 1 = y, 2 = z.
  int direction() const { return direction_; }
  void SetDirection(int axis);

 private:
  Vector3 center_ = Vector3::zero;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = Y;
};

}  // namespace mtb
