#pragma once
#include "platform/physics/Collider.h"

namespace mtb {

// A box. center and size are in the object's local space, metres; the object's scale applies.
class BoxCollider final : public Collider {
 public:
  BoxCollider() : Collider(Kind::Box) {}

  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& center);
  const Vector3& size() const { return size_; }
  // Negative or non-finite sizes are refused with an error.
  void SetSize(const Vector3& size);

 private:
  Vector3 center_ = Vector3::zero;
  Vector3 size_ = Vector3::one;
};

}  // namespace mtb
