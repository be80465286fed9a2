#pragma once
// Ray-cast callbacks that filter by collider (layers, triggers, a body to skip, collision ignoring)
// rather than by Bullet collision object, so that a compound body's children count one by one.
#include <algorithm>
#include <cmath>
#include <vector>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include "platform/physics/Collider.h"
#include "platform/physics/bullet/PhysicsBackend.h"

namespace mtb {

struct RayFilter {
  const PhysicsBackend* backend = nullptr;
  int layerMask = -1;
  bool hitTriggers = true;
  const Rigidbody* skipBody = nullptr;  // a wheel's own body
  const Collider* ignoring = nullptr;   // a wheel: skip what collision ignoring and layers exclude

  bool ObjectMayHit(const btCollisionObject* object) const {
    const ObjectRecord* record = PhysicsBackend::RecordOf(object);
    if (!record) return false;
    if (record->kind == ObjectRecord::Kind::Trigger && !hitTriggers) return false;
    if (record->kind == ObjectRecord::Kind::Body && skipBody && record->body == skipBody) return false;
    if (record->kind != ObjectRecord::Kind::Body) return Accepts(record->collider);
    return true;
  }
  bool Accepts(const Collider* collider) const {
    if (!collider) return false;
    if (!((static_cast<unsigned>(layerMask) >> collider->gameObject()->layer()) & 1u)) return false;
    if (collider->isTrigger() && !hitTriggers) return false;
    if (ignoring && !backend->MayTouch(*ignoring, *collider)) return false;
    return true;
  }
};

// Exact ray tests for the common single-shape ground pieces (boxes and spheres), much cheaper than
// Bullet's general convex cast. A ray starting inside the shape does not hit it. False when the
// object is not one of them; otherwise `hit` says whether the ray meets it within fraction.
struct ShapeHit {
  float fraction = 1.0f;
  btVector3 normal;
};
inline bool RayAgainstSimpleShape(const btCollisionShape* shape, const btTransform& pose, const btVector3& from,
                                  const btVector3& to, bool& hit, ShapeHit& result) {
  hit = false;
  if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
    const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    const btVector3 a = pose.invXform(from);
    const btVector3 d = pose.invXform(to) - a;
    float enter = 0.0f, exit = 1.0f;
    int enterAxis = -1;
    float enterSign = 0.0f;
    bool inside = true;
    for (int axis = 0; axis < 3; ++axis) {
      if (a[axis] < -half[axis] || a[axis] > half[axis]) inside = false;
      if (std::fabs(d[axis]) < 1e-12f) {
        if (a[axis] < -half[axis] || a[axis] > half[axis]) return true;
        continue;
      }
      float t0 = (-half[axis] - a[axis]) / d[axis];
      float t1 = (half[axis] - a[axis]) / d[axis];
      float sign = -1.0f;  // entering through the face on the negative side
      if (t0 > t1) {
        std::swap(t0, t1);
        sign = 1.0f;
      }
      if (t0 > enter) {
        enter = t0;
        enterAxis = axis;
        enterSign = sign;
      }
      exit = std::min(exit, t1);
      if (enter > exit) return true;
    }
    if (inside || enterAxis < 0) return true;
    btVector3 local(0, 0, 0);
    local[enterAxis] = enterSign;
    hit = true;
    result = {enter, pose.getBasis() * local};
    return true;
  }
  if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    const float radius = static_cast<const btSphereShape*>(shape)->getRadius();
    const btVector3 d = to - from;
    const btVector3 m = from - pose.getOrigin();
    const float c = m.length2() - radius * radius;
    if (c <= 0.0f) return true;  // starts inside
    const float a = d.length2(), b = m.dot(d);
    const float discriminant = b * b - a * c;
    if (a <= 0.0f || b > 0.0f || discriminant < 0.0f) return true;
    const float t = (-b - std::sqrt(discriminant)) / a;
    if (t < 0.0f || t > 1.0f) return true;
    hit = true;
    result = {t, (m + d * t).normalized()};
    return true;
  }
  return false;
}

inline bool RayAgainstSimpleShape(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                                  bool& hit, ShapeHit& result) {
  return RayAgainstSimpleShape(object.getCollisionShape(), object.getWorldTransform(), from, to, hit, result);
}

inline bool IsSimpleShape(const btCollisionShape* shape) {
  return shape->getShapeType() == BOX_SHAPE_PROXYTYPE || shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
}

// The same exact tests for a body whose compound holds only boxes and spheres (a bike's body box),
// child by child in the body's world pose. False when the body has another kind of child; then
// Bullet's own tests run instead. `visit(fraction, normal, collider)` sees each accepted hit.
template <class Visit>
bool RayAgainstSimpleBody(const btCollisionObject& object, const btVector3& from, const btVector3& to,
                          const RayFilter& filter, Visit&& visit) {
  const btCollisionShape* shape = object.getCollisionShape();
  if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
  const auto* compound = static_cast<const btCompoundShape*>(shape);
  for (int i = 0; i < compound->getNumChildShapes(); ++i)
    if (!IsSimpleShape(compound->getChildShape(i))) return false;
  for (int i = 0; i < compound->getNumChildShapes(); ++i) {
    Collider* collider = PhysicsBackend::ColliderOf(&object, i);
    if (!filter.Accepts(collider)) continue;
    bool hit;
    ShapeHit result;
    RayAgainstSimpleShape(compound->getChildShape(i), object.getWorldTransform() * compound->getChildTransform(i), from,
                          to, hit, result);
    if (hit) visit(result.fraction, result.normal, collider);
  }
  return true;
}

inline Collider* RayHitCollider(const btCollisionWorld::LocalRayResult& result) {
  const ObjectRecord* record = PhysicsBackend::RecordOf(result.m_collisionObject);
  if (!record) return nullptr;
  if (record->kind != ObjectRecord::Kind::Body) return record->collider;
  return result.m_localShapeInfo ? PhysicsBackend::ColliderOf(result.m_collisionObject, result.m_localShapeInfo->m_triangleIndex)
                                 : nullptr;
}

// The nearest accepted hit.
class ClosestRay final : public btCollisionWorld::ClosestRayResultCallback {
 public:
  ClosestRay(const btVector3& from, const btVector3& to, const RayFilter& filter)
      : ClosestRayResultCallback(from, to), filter_(filter) {
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact on boxes, unlike the default
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!filter_.ObjectMayHit(object)) return false;
    // The broad phase hands out const proxies; the result is ours to keep.
    auto* self = const_cast<ClosestRay*>(this);
    auto keep = [&](float fraction, const btVector3& normal, Collider* collider) {
      if (fraction >= m_closestHitFraction) return;
      self->m_closestHitFraction = fraction;
      self->m_collisionObject = object;
      self->m_hitNormalWorld = normal;
      self->m_hitPointWorld.setInterpolate3(m_rayFromWorld, m_rayToWorld, fraction);
      self->hitCollider = collider;
    };
    if (PhysicsBackend::RecordOf(object)->kind == ObjectRecord::Kind::Body)
      return !RayAgainstSimpleBody(*object, m_rayFromWorld, m_rayToWorld, filter_, keep);
    bool hit;
    ShapeHit shape;
    if (!RayAgainstSimpleShape(*object, m_rayFromWorld, m_rayToWorld, hit, shape)) return true;
    if (hit) keep(shape.fraction, shape.normal, PhysicsBackend::RecordOf(object)->collider);
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    Collider* collider = RayHitCollider(result);
    if (!filter_.Accepts(collider)) return m_closestHitFraction;
    hitCollider = collider;
    return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
  }

  Collider* hitCollider = nullptr;

 private:
  const RayFilter& filter_;
};

// Every accepted hit, nearest per collider.
class AllRays final : public btCollisionWorld::RayResultCallback {
 public:
  struct Hit {
    float fraction;
    btVector3 normal;
    Collider* collider;
  };

  AllRays(const btVector3& from, const btVector3& to, const RayFilter& filter) : from_(from), to_(to), filter_(filter) {
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!filter_.ObjectMayHit(object)) return false;
    if (PhysicsBackend::RecordOf(object)->kind == ObjectRecord::Kind::Body) return true;
    bool hit;
    ShapeHit shape;
    if (!RayAgainstSimpleShape(*object, from_, to_, hit, shape)) return true;
    if (hit) const_cast<AllRays*>(this)->Add(shape.fraction, shape.normal, PhysicsBackend::RecordOf(object)->collider);
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    Collider* collider = RayHitCollider(result);
    if (!filter_.Accepts(collider)) return m_closestHitFraction;
    const btVector3 normal = normalInWorldSpace
                                 ? result.m_hitNormalLocal
                                 : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    Add(result.m_hitFraction, normal, collider);
    m_collisionObject = result.m_collisionObject;
    return m_closestHitFraction;
  }

  std::vector<Hit> hits;

 private:
  void Add(float fraction, const btVector3& normal, Collider* collider) {
    for (Hit& hit : hits)
      if (hit.collider == collider) {
        if (fraction < hit.fraction) hit = {fraction, normal, collider};
        return;
      }
    hits.push_back({fraction, normal, collider});
  }

  btVector3 from_, to_;
  const RayFilter& filter_;
};

// Whether AllRays would find anything, without keeping a list: the walk stops at the first hit.
class AnyRay final : public btCollisionWorld::RayResultCallback {
 public:
  AnyRay(const btVector3& from, const btVector3& to, const RayFilter& filter) : from_(from), to_(to), filter_(filter) {
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (found || !filter_.ObjectMayHit(object)) return false;
    if (PhysicsBackend::RecordOf(object)->kind == ObjectRecord::Kind::Body) return true;
    bool hit;
    ShapeHit shape;
    if (!RayAgainstSimpleShape(*object, from_, to_, hit, shape)) return true;
    if (hit) const_cast<AnyRay*>(this)->Found(object);
    return false;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool) override {
    if (filter_.Accepts(RayHitCollider(result))) Found(result.m_collisionObject);
    return m_closestHitFraction;
  }

  bool found = false;

 private:
  // A closest fraction of zero ends the world's walk and every later shape test.
  void Found(const btCollisionObject* object) {
    found = true;
    m_closestHitFraction = 0;
    m_collisionObject = object;
  }

  btVector3 from_, to_;
  const RayFilter& filter_;
};

}  // namespace mtb
