#pragma once
// Ray-cast callbacks that filter by collider (layers, triggers, a body to skip, collision ignoring)
// rather than by Bullet collision object, so that a compound body's children count one by one.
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
    return filter_.ObjectMayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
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

  explicit AllRays(const RayFilter& filter) : filter_(filter) {
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter_.ObjectMayHit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
    Collider* collider = RayHitCollider(result);
    if (!filter_.Accepts(collider)) return m_closestHitFraction;
    const btVector3 normal = normalInWorldSpace
                                 ? result.m_hitNormalLocal
                                 : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
    for (Hit& hit : hits)
      if (hit.collider == collider) {
        if (result.m_hitFraction < hit.fraction) hit = {result.m_hitFraction, normal, collider};
        return m_closestHitFraction;
      }
    hits.push_back({result.m_hitFraction, normal, collider});
    m_collisionObject = result.m_collisionObject;
    return m_closestHitFraction;
  }

  std::vector<Hit> hits;

 private:
  const RayFilter& filter_;
};

}  // namespace mtb
