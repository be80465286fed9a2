// Physics: the static face of the running engine's world.
#include "platform/physics/Physics.h"

#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/bullet/PhysicsBackend.h"

namespace mtb {

// Forwards gravity settings, ray and overlap queries and ignore rules to the backend, which holds
// all the state. The backend is looked up through PhysicsBackend::Get on each call and never kept
// here, so no reference can outlast its world. Most arguments pass through unchecked; only the
// collider pair functions test theirs first, because the backend takes those colliders by
// reference.
Vector3 Physics::gravity() { return PhysicsBackend::Get().gravity(); }
// A vector with a NaN or infinite component is logged and refused, leaving the old gravity in
// force.
void Physics::SetGravity(const Vector3& metresPerSecondSquared) { PhysicsBackend::Get().SetGravity(metresPerSecondSquared); }
bool Physics::queriesHitTriggers() { return PhysicsBackend::Get().queriesHitTriggers(); }
void Physics::SetQueriesHitTriggers(bool hit) { PhysicsBackend::Get().SetQueriesHitTriggers(hit); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  // The null hit pointer marks a yes-or-no query with no details to fill in.
  return PhysicsBackend::Get().Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  return PhysicsBackend::Get().Raycast(origin, direction, maxDistance, layerMask, triggers, &hit);
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction triggers) {
  return PhysicsBackend::Get().RaycastAll(origin, direction, maxDistance, layerMask, triggers);
}

bool Physics::RaycastAny(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                         QueryTriggerInteraction triggers) {
  return PhysicsBackend::Get().RaycastAny(origin, direction, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapBounds(const Bounds& bounds, int layerMask, QueryTriggerInteraction triggers) {
  return PhysicsBackend::Get().OverlapBounds(bounds, layerMask, triggers);
}

void Physics::OverlapBounds(const Bounds& bounds, int layerMask, QueryTriggerInteraction triggers,
                            const OverlapVisitor& visit) {
  PhysicsBackend::Get().VisitOverlaps(bounds, layerMask, triggers, visit);
}

void Physics::VisitOverlaps(const Bounds& bounds, int layerMask, QueryTriggerInteraction triggers,
                            const Rigidbody* except, void* context, OverlapCallback visit) {
  PhysicsBackend::Get().VisitOverlaps(bounds, layerMask, triggers, except, context, visit);
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b) {
    Log::Error("Physics.IgnoreCollision: both colliders must exist");
    return;
  }
  // A pair of one collider with itself would add two to that collider's ignored-pair count for a
  // single stored pair.
  if (a == b) return;
  PhysicsBackend::Get().IgnoreCollision(*a, *b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
  // Unlike the setter, a null here is answered quietly with false.
  if (!a || !b || a == b) return false;
  return PhysicsBackend::Get().IsIgnored(*a, *b);
}

// The rule is symmetric: ignoring 8 and 9 clears bit 9 in layer 8's mask and bit 8 in layer 9's.
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  PhysicsBackend::Get().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  // The masks store which layers do collide, hence the negation; a layer outside 0 to 31 counts as
  // colliding, so this returns false.
  return !PhysicsBackend::Get().LayersCollide(layer1, layer2);
}

}  // namespace mtb
