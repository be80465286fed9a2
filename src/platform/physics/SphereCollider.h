#pragma once
#include "platform/physics/Collider.h"

namespace mtb {

// A sphere. center is in the object's local space; radius in metres, scaled by the largest axis
// of the object's scale.
class SphereCollider final : public Collider {
 public:
  SphereCollider() : Collider(Kind::Sphere) {}

  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& center);
  float radius() const { return radius_; }
  // Negative or non-finite radii are refused with an error.
  void SetRadius(float radius);

 private:
  Vector3 center_ = Vector3::zero;
  float radius_ = 0.5f;
};

}  // namespace mtb
