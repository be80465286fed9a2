#include "platform/physics/bullet/WheelRays.h"

#include <algorithm>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

#include "platform/physics/bullet/RayCallbacks.h"

namespace mtb {
namespace {

// Static bounds are grown by this much (metres) so that rounding in the box tests can never
// drop a piece the ray just touches; a piece tested without need finds no hit.
constexpr btScalar kStaticSlack = 0.01f;

// What the world's ray test does with each object its broad phase hands it.
struct Probe {
  btTransform from, to;
  ClosestRay* ray;

  bool Done() const { return ray->m_closestHitFraction == btScalar(0); }
  void Test(const btCollisionObject* object) const {
    if (Done() || !ray->needsCollision(const_cast<btBroadphaseProxy*>(object->getBroadphaseHandle()))) return;
    btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(object), object->getCollisionShape(),
                                    object->getWorldTransform(), *ray);
  }
};

struct StaticLeaves final : btDbvt::ICollide {
  const Probe* probe;
  void Process(const btDbvtNode* leaf) override { probe->Test(static_cast<const btCollisionObject*>(leaf->data)); }
};

bool IsTerrain(const btCollisionObject& object) {
  return object.getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE;
}

}  // namespace

WheelRays::WheelRays() = default;
WheelRays::~WheelRays() { statics_.clear(); }

void WheelRays::SetStatics(const std::vector<const btCollisionObject*>& statics, int triggers) {
  statics_.clear();
  staticCount_ = 0;
  terrains_.clear();
  triggers_ = triggers;
  for (const btCollisionObject* object : statics) {
    if (IsTerrain(*object)) {
      terrains_.push_back(object);
      continue;
    }
    btVector3 min, max;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), min, max);
    const btVector3 slack(kStaticSlack, kStaticSlack, kStaticSlack);
    statics_.insert(btDbvtVolume::FromMM(min - slack, max + slack), const_cast<btCollisionObject*>(object));
    ++staticCount_;
  }
  staticsChanged_ = false;
}

bool WheelRays::Prepare(const btCollisionWorld& world, const std::vector<const btCollisionObject*>& bodies) {
  bodies_.clear();
  btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), high = -low;
  for (const btCollisionObject* body : bodies) {
    const btDbvtVolume& leaf = static_cast<const btDbvtProxy*>(body->getBroadphaseHandle())->leaf->volume;
    bodies_.push_back({leaf.Mins(), leaf.Maxs(), body});
    low.setMin(leaf.Mins());
    high.setMax(leaf.Mins());
  }
  // Along the ground axis (x or z) the bodies spread most over, so that a ray looks only at the
  // bodies whose bounds may reach it.
  axis_ = high.z() - low.z() > high.x() - low.x() ? 2 : 0;
  widestBody_ = 0;
  for (const BodyBounds& body : bodies_) widestBody_ = std::max(widestBody_, body.max[axis_] - body.min[axis_]);
  std::sort(bodies_.begin(), bodies_.end(),
            [axis = axis_](const BodyBounds& a, const BodyBounds& b) { return a.min[axis] < b.min[axis]; });
  // Anything else in the world (an object added behind our back) would be missed: let the world
  // cast then.
  const int known = static_cast<int>(terrains_.size() + bodies_.size()) + staticCount_ + triggers_;
  return !staticsChanged_ && known == world.getNumCollisionObjects() &&
         dynamic_cast<const btDbvtBroadphase*>(world.getBroadphase()) != nullptr;
}

void WheelRays::Cast(const btVector3& from, const btVector3& to, ClosestRay& ray) const {
  Probe probe;
  probe.from.setIdentity();
  probe.from.setOrigin(from);
  probe.to.setIdentity();
  probe.to.setOrigin(to);
  probe.ray = &ray;

  for (const btCollisionObject* terrain : terrains_) probe.Test(terrain);
  if (!statics_.m_root && bodies_.empty()) return;
  // The ray as the broad phase tests boxes against it.
  btVector3 direction = to - from;
  direction.normalize();
  btVector3 inverse;
  for (int axis = 0; axis < 3; ++axis)
    inverse[axis] = direction[axis] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[axis];
  unsigned int signs[3] = {inverse[0] < 0.0, inverse[1] < 0.0, inverse[2] < 0.0};
  const btScalar length = direction.dot(to - from);
  if (statics_.m_root) {
    StaticLeaves leaves;
    leaves.probe = &probe;
    const btVector3 zero(0, 0, 0);
    statics_.rayTestInternal(statics_.m_root, from, to, inverse, signs, length, zero, zero, stack_, leaves);
  }
  // A body is tested exactly when the world's ray test would test it: when the ray meets the
  // bounds the broad phase keeps for it (it may have moved past them since they were taken).
  btVector3 rayMin = from, rayMax = from;
  rayMin.setMin(to);
  rayMax.setMax(to);
  const int axis = axis_;
  const btScalar reach = rayMin[axis] - widestBody_ - kStaticSlack;  // slack for rounding in the width
  const auto first = std::lower_bound(bodies_.begin(), bodies_.end(), reach,
                                      [axis](const BodyBounds& body, btScalar at) { return body.min[axis] < at; });
  for (auto it = first; it != bodies_.end() && it->min[axis] <= rayMax[axis]; ++it) {
    const BodyBounds& body = *it;
    // A box test first, then the exact one.
    if (body.min.x() > rayMax.x() || body.max.x() < rayMin.x() || body.min.y() > rayMax.y() ||
        body.max.y() < rayMin.y() || body.min.z() > rayMax.z() || body.max.z() < rayMin.z())
      continue;
    const btVector3 bounds[2] = {body.min, body.max};
    btScalar tmin = 1.0f;
    if (btRayAabb2(from, inverse, signs, bounds, tmin, 0.0f, length)) probe.Test(body.object);
  }
}

}  // namespace mtb
