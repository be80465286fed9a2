// Ray casts against the colliders of the world.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/physics/bullet/PhysicsBackend.h"
#include "platform/physics/bullet/RayCallbacks.h"

namespace mtb {
namespace {

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct Ray {
  btVector3 from, to;
  float length = 0.0f;
  Vector3 direction;
};

// Turns a query into a segment, or returns false if it cannot hit anything sensible: NaN or
// infinite vectors, a zero direction, or a distance that is NaN, zero or negative. An infinite
// distance is accepted and cut to Physics::MaxRayDistance, which keeps the end point finite.
bool MakeRay(const Vector3& origin, const Vector3& direction, float maxDistance, Ray& ray) {
  if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || !(maxDistance > 0.0f)) return false;
  ray.direction = direction.normalized();
  if (ray.direction == Vector3::zero) return false;
  ray.length = std::min(maxDistance, Physics::MaxRayDistance);
  ray.from = bt::ToBt(origin);
  ray.to = bt::ToBt(origin + ray.direction * ray.length);
  return true;
}

// The fraction counts along the shortened segment, so 0.25 of a 40 m ray is a distance of 10. The
// normal is turned against the ray: for a ray along +z, a surface normal of +z is returned as -z.
// The transform is the body's if there is one, otherwise the collider's.
RaycastHit MakeHit(const Ray& ray, float fraction, const btVector3& normal, Collider* collider,
                   Rigidbody* body) {
  RaycastHit hit;
  hit.distance = fraction * ray.length;
  hit.point = bt::ToVec(ray.from.lerp(ray.to, fraction));
  Vector3 n = bt::ToVec(normal).normalized();
  if (Vector3::Dot(n, ray.direction) > 0.0f) n = -n;
  hit.normal = n;
  hit.collider = collider;
  hit.rigidbody = body;
  hit.transform = body ? body->transform() : collider->transform();
  return hit;
}

}  // namespace

// Bad input is turned away before Flush, so it costs no placement work. Flush must come before the
// cast, or colliders added or changed since the last one would be missed. The hit pointer may be
// null when only the answer matters.
bool PhysicsBackend::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                             QueryTriggerInteraction triggers, RaycastHit* hit) {
  Ray ray;
  if (layerMask == 0 || !MakeRay(origin, direction, maxDistance, ray)) return false;  // no layer to hit
  Flush();
  const RayFilter filter = QueryFilter(layerMask, triggers);
  ClosestRay callback(ray.from, ray.to, filter);
  CastRay(ray.from, ray.to, filter.hitTriggers, callback);
  if (!callback.hasHit() || !callback.hitCollider) return false;
  if (hit) {
    const Collider::Backend* c = callback.hitCollider->backend_;
    // For placements other than Static the stored body is reported, so a trigger riding on a body
    // names that body, and one without a body gives null.
    Rigidbody* body = c && c->placement != Collider::Backend::Placement::Static ? c->body : nullptr;
    *hit = MakeHit(ray, callback.m_closestHitFraction, callback.m_hitNormalWorld, callback.hitCollider, body);
  }
  return true;
}

std::vector<RaycastHit> PhysicsBackend::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                   float maxDistance, int layerMask,
                                                   QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  Ray ray;
  if (layerMask == 0 || !MakeRay(origin, direction, maxDistance, ray)) return hits;
  Flush();
  const RayFilter filter = QueryFilter(layerMask, triggers);
  AllRays callback(ray.from, ray.to, filter);
  CastRay(ray.from, ray.to, filter.hitTriggers, callback);
  hits.reserve(callback.hits.size());
  for (const AllRays::Hit& h : callback.hits) {
    const Collider::Backend* c = h.collider->backend_;
    Rigidbody* body = c && c->placement != Collider::Backend::Placement::Static ? c->body : nullptr;
    hits.push_back(MakeHit(ray, h.fraction, h.normal, h.collider, body));
  }
  // The callback's hits are put in order of distance here. Equal distances fall back to the
  // instance id, so the same scene gives the same order each time.
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->GetInstanceID() < b.collider->GetInstanceID();
  });
  return hits;
}

// Reads only the callback's found flag, so it says nothing about which collider was met or how far
// away it is.
bool PhysicsBackend::RaycastAny(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                                QueryTriggerInteraction triggers) {
  Ray ray;
  if (layerMask == 0 || !MakeRay(origin, direction, maxDistance, ray)) return false;
  Flush();
  const RayFilter filter = QueryFilter(layerMask, triggers);
  AnyRay callback(ray.from, ray.to, filter);
  CastRay(ray.from, ray.to, filter.hitTriggers, callback);
  return callback.found;
}

RayFilter PhysicsBackend::QueryFilter(int layerMask, QueryTriggerInteraction triggers) const {
  RayFilter filter;
  filter.backend = this;
  filter.layerMask = layerMask;
  filter.hitTriggers = HitsTriggers(triggers);
  return filter;
}

// Uses the ray index when it is ready and Bullet's own ray test otherwise. Both feed the same
// callback, so callers do not need to know which one ran.
void PhysicsBackend::CastRay(const btVector3& from, const btVector3& to, bool hitTriggers,
                             btCollisionWorld::RayResultCallback& ray) {
  if (PrepareRayIndex())
    wheelRays_.Cast(from, to, ray, hitTriggers);
  else
    world_->rayTest(from, to, ray);
}

// Tests one collider alone, ignoring whatever stands in front of it. No layer mask or trigger
// setting applies. The backend is read after Flush because its placement and object may change
// there.
bool PhysicsBackend::RaycastCollider(const Collider& collider, const Vector3& origin, const Vector3& direction,
                                     float maxDistance, RaycastHit* hit) {
  Ray ray;
  if (!MakeRay(origin, direction, maxDistance, ray)) return false;
  Flush();
  const Collider::Backend* c = collider.backend_;
  if (!c) return false;
  const btCollisionObject* object = nullptr;
  const btCollisionShape* shape = nullptr;
  btTransform pose;
  if (c->placement == Collider::Backend::Placement::Static || c->placement == Collider::Backend::Placement::Trigger) {
    object = c->object.get();
    if (!object) return false;
    shape = object->getCollisionShape();
    pose = object->getWorldTransform();
  } else if (c->placement == Collider::Backend::Placement::BodyShape && c->body && c->body->backend_) {
    const Rigidbody::Backend& b = *c->body->backend_;
    const auto found = std::find(b.shapes.begin(), b.shapes.end(), &collider);
    // The collider's place in the list is also its child index in the compound. If the compound
    // does not hold that child, the answer is no hit.
    if (found == b.shapes.end() || !b.compound || !b.body) return false;
    const int index = static_cast<int>(found - b.shapes.begin());
    if (index >= b.compound->getNumChildShapes()) return false;
    object = b.body.get();
    shape = b.compound->getChildShape(index);
    pose = object->getWorldTransform() * b.compound->getChildTransform(index);
  } else {
    return false;  // a wheel, or not in the world
  }
  float fraction = 1.0f;
  btVector3 normal;
  bool hitIt = false;
  ShapeHit exact;
  // Shapes with a direct solution are handled here, and the rest go to Bullet. Both paths leave a
  // fraction along the ray and a normal, so MakeHit treats them alike.
  if (RayAgainstSimpleShape(shape, pose, ray.from, ray.to, hitIt, exact)) {
    fraction = exact.fraction;
    normal = exact.normal;
  } else {
    btCollisionWorld::ClosestRayResultCallback single(ray.from, ray.to);
    // Makes Bullet use its GJK convex cast for convex shapes instead of the default subsimplex
    // one.
    single.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btTransform from, to;
    from.setIdentity();
    from.setOrigin(ray.from);
    to.setIdentity();
    to.setOrigin(ray.to);
    btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(object), shape, pose, single);
    hitIt = single.hasHit();
    fraction = single.m_closestHitFraction;
    normal = single.m_hitNormalWorld;
  }
  if (!hitIt) return false;
  if (hit) {
    Rigidbody* body = c->placement == Collider::Backend::Placement::BodyShape ? c->body : nullptr;
    *hit = MakeHit(ray, fraction, normal, const_cast<Collider*>(&collider), body);
  }
  return true;
}

// Adapts a visitor object to the plain callback and context pointer of the overload below. The
// const_cast only gets it through the void pointer; the lambda restores the const before calling.
// The visitor is used during this call alone, so passing its address is enough.
void PhysicsBackend::VisitOverlaps(const Bounds& bounds, int layerMask, QueryTriggerInteraction triggers,
                                   const Physics::OverlapVisitor& visit) {
  VisitOverlaps(bounds, layerMask, triggers, nullptr, const_cast<Physics::OverlapVisitor*>(&visit),
                [](void* context, Collider* collider, const Bounds& broad) {
                  return (*static_cast<const Physics::OverlapVisitor*>(context))(collider, broad);
                });
}

// Offers colliders whose broad-phase box touches the bounds until the visitor returns false.
// Non-finite bounds are ignored. The except body is left out with its solid shapes, though
// triggers riding on it are still offered.
void PhysicsBackend::VisitOverlaps(const Bounds& bounds, int layerMask, QueryTriggerInteraction triggers,
                                   const Rigidbody* except, void* context, Physics::OverlapCallback visit) {
  if (!Finite(bounds.center) || !Finite(bounds.extents)) return;
  Flush();
  const bool hitTriggers = HitsTriggers(triggers);
  struct Visit final : btBroadphaseAabbCallback {
    int layerMask;
    bool hitTriggers;
    const Rigidbody* except;
    void* context;
    Physics::OverlapCallback visit;
    bool going = true;
    void Offer(Collider* collider, const Bounds& broad) {
      // The going flag is tested here as well as returned from process, because one body can offer
      // many shapes and the visitor may stop in the middle of them.
      if (!going || !collider || collider->kind() == Collider::Kind::Wheel) return;
      // The layer number picks a bit of the mask. Mask 5 is binary 101, so layers 0 and 2 pass and
      // layer 1 does not.
      if (!((static_cast<unsigned>(layerMask) >> collider->gameObject()->layer()) & 1u)) return;
      if (collider->isTrigger() && !hitTriggers) return;
      going = visit(context, collider, broad);
    }
    bool process(const btBroadphaseProxy* proxy) override {
      const ObjectRecord* record = RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      if (!record) return going;
      const bool body = record->kind == ObjectRecord::Kind::Body;
      if (body && except && record->body == except) return going;
      // Every shape of a body is offered with the box of the whole body, as the broad phase knows
      // no smaller one. A shape may therefore be offered although it lies outside the bounds, and
      // a visitor that needs precision has to test further.
      Bounds broad;
      broad.SetMinMax(bt::ToVec(proxy->m_aabbMin), bt::ToVec(proxy->m_aabbMax));
      if (!body)
        Offer(record->collider, broad);
      else if (record->body && record->body->backend_)
        for (Collider* shape : record->body->backend_->shapes) Offer(shape, broad);
      return going;
    }
  } visitor;
  visitor.layerMask = layerMask;
  visitor.hitTriggers = hitTriggers;
  visitor.except = except;
  visitor.context = context;
  visitor.visit = visit;
  // The index holds no triggers; a query that takes them walks the world's broad phase.
  if (!hitTriggers && PrepareRayIndex() && wheelRays_.Overlap(bt::ToBt(bounds.min()), bt::ToBt(bounds.max()), visitor))
    return;
  // Also reached when the index is not ready or its Overlap returns false.
  world_->getBroadphase()->aabbTest(bt::ToBt(bounds.min()), bt::ToBt(bounds.max()), visitor);
}

// Lists candidates by broad-phase box, so a collider can appear although its own shape does not
// touch the bounds.
std::vector<Collider*> PhysicsBackend::OverlapBounds(const Bounds& bounds, int layerMask,
                                                    QueryTriggerInteraction triggers) {
  std::vector<Collider*> found;
  VisitOverlaps(bounds, layerMask, triggers, [&found](Collider* collider, const Bounds&) {
    found.push_back(collider);
    return true;
  });
  // Sorting by instance id gives a stable order and brings duplicates together, which std::unique
  // needs because it only drops neighbouring equals.
  std::sort(found.begin(), found.end(),
            [](const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

}  // namespace mtb
