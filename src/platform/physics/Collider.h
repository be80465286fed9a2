#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/math/Bounds.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/RaycastHit.h"

namespace mtb {

class PhysicsBackend;
class Rigidbody;

// Base of every collider. A collider is part of the physics world while it is enabled and its
// object is active in the hierarchy; disabling, deactivating or destroying it takes it out. It
// belongs to the nearest enabled Rigidbody on its own object or an ancestor, and all colliders of
// one body form one compound shape; a collider without a body is static.
//
// A trigger collider is not solid: it reports the colliders overlapping it through
// OnTriggerEnter/OnTriggerExit to the behaviours on its own object (enabled or not), provided it
// or the other collider belongs to a body.
class Collider : public Behaviour {
 public:
  enum class Kind : uint8_t { Box, Sphere, Capsule, Mesh, Terrain, Wheel };

  Kind kind() const { return kind_; }
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  // Friction and bounciness. The collider keeps its own copy.
  const PhysicMaterial& sharedMaterial() const { return material_; }
  void SetSharedMaterial(const PhysicMaterial& material);
  // The body this collider is part of, or null when it is static or out of the world.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the collider; zero-sized at its position while out of the world.
  Bounds bounds() const;
  // A ray against this collider alone (its exact shape), ignoring everything else in the world,
  // its layer and trigger setting included. False when it misses, starts inside, or the collider
  // is out of the world; wheel colliders are never hit.
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~Collider() override;

  // The physics backend's state for this component (opaque outside the backend).
  struct Backend;

 protected:
  explicit Collider(Kind kind) : kind_(kind) {}
  // Subclasses call this when a property that shapes the collider changed; the world rebuilds
  // the shape before the next step or query.
  void ShapeChanged();

 private:
  friend class PhysicsBackend;
  Backend* backend_ = nullptr;  // the physics backend's state; null while out of the world
  // At least the number of ignored pairs this collider is in: a destroyed collider in none has no
  // pairs to forget, and the table need not be searched for them.
  mutable uint32_t ignoredPairs_ = 0;
  PhysicMaterial material_;
  Kind kind_;
  bool isTrigger_ = false;
};

}  // namespace mtb
