#pragma once
#include "platform/math/Vector3.h"

namespace mtb {

class Collider;
class Rigidbody;
class Transform;

// What a ray cast found. The pointers stay valid until the objects are destroyed (at the end of
// the frame at the earliest), so read them in the same frame.
struct RaycastHit {
  Vector3 point;                   // world position of the hit, metres
  Vector3 normal;                  // world unit normal of the surface, facing the ray
  float distance = 0.0f;           // metres from the ray origin
  Collider* collider = nullptr;    // the collider hit
  Rigidbody* rigidbody = nullptr;  // the body that collider belongs to, or null for a static one
  Transform* transform = nullptr;  // the body's transform when there is a body, else the collider's
};

}  // namespace mtb
