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

bool MakeRay(const Vector3& origin, const Vector3& direction, float maxDistance, Ray& ray) {
  if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || !(maxDistance > 0.0f)) return false;
  ray.direction = direction.normalized();
  if (ray.direction == Vector3::zero) return false;
  ray.length = std::min(maxDistance, Physics::MaxRayDistance);
  ray.from = bt::ToBt(origin);
  ray.to = bt::ToBt(origin + ray.direction * ray.length);
  return true;
}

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

bool PhysicsBackend::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                             QueryTriggerInteraction triggers, RaycastHit* hit) {
  Ray ray;
  if (!MakeRay(origin, direction, maxDistance, ray)) return false;
  Flush();
  RayFilter filter;
  filter.backend = this;
  filter.layerMask = layerMask;
  filter.hitTriggers = triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers_
                                                                       : triggers == QueryTriggerInteraction::Collide;
  ClosestRay callback(ray.from, ray.to, filter);
  world_->rayTest(ray.from, ray.to, callback);
  if (!callback.hasHit() || !callback.hitCollider) return false;
  if (hit) {
    const Collider::Backend* c = callback.hitCollider->backend_;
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
  if (!MakeRay(origin, direction, maxDistance, ray)) return hits;
  Flush();
  RayFilter filter;
  filter.backend = this;
  filter.layerMask = layerMask;
  filter.hitTriggers = triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers_
                                                                       : triggers == QueryTriggerInteraction::Collide;
  AllRays callback(ray.from, ray.to, filter);
  world_->rayTest(ray.from, ray.to, callback);
  hits.reserve(callback.hits.size());
  for (const AllRays::Hit& h : callback.hits) {
    const Collider::Backend* c = h.collider->backend_;
    Rigidbody* body = c && c->placement != Collider::Backend::Placement::Static ? c->body : nullptr;
    hits.push_back(MakeHit(ray, h.fraction, h.normal, h.collider, body));
  }
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->GetInstanceID() < b.collider->GetInstanceID();
  });
  return hits;
}

}  // namespace mtb
