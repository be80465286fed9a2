#include "platform/physics/bullet/WheelRays.h"

#include <algorithm>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <LinearMath/btAabbUtil2.h>

namespace mtb {
namespace {

// Static bounds in the tree are the shapes' own and the broad phase's box together, grown by
// this much (metres): more than the broad phase grows its box around a piece that stays put (its
// contact margin and the slack of its moving set). So the tree never drops a piece the broad
// phase would hand a query; each piece the tree offers is then tested against the broad phase's
// own box.
constexpr btScalar kStaticSlack = 0.1f;
// A piece whose box in the tree lies farther than this (metres) from the box around a ray, along
// some axis, cannot meet the ray: the slab test's rounding errors are many times smaller than this
// at any distance a level spans. So the exact test, and the reach for the piece's broad-phase
// box, are spared for it.
constexpr btScalar kClearOfRay = 0.05f;

const btDbvtVolume& LeafOf(const btCollisionObject* object) {
  return static_cast<const btDbvtProxy*>(object->getBroadphaseHandle())->leaf->volume;
}

// What the world's ray test does with each object its broad phase hands it.
struct Probe {
  btTransform from, to;
  btVector3 inverse;  // the ray as the broad phase tests boxes against it
  unsigned int signs[3];
  btScalar length;
  btCollisionWorld::RayResultCallback* ray;

  bool Done() const { return ray->m_closestHitFraction == btScalar(0); }
  // Whether the broad phase would hand the ray this box, with its own arithmetic.
  bool Meets(const btVector3& min, const btVector3& max) const {
    const btVector3 bounds[2] = {min, max};
    btScalar tmin = 1.0f;
    return btRayAabb2(from.getOrigin(), inverse, signs, bounds, tmin, 0.0f, length);
  }
  bool MeetsLeaf(const btCollisionObject* object) const {
    const btDbvtVolume& leaf = LeafOf(object);
    return Meets(leaf.Mins(), leaf.Maxs());
  }
  void Test(const btCollisionObject* object) const {
    if (Done() || !ray->needsCollision(const_cast<btBroadphaseProxy*>(object->getBroadphaseHandle()))) return;
    btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(object), object->getCollisionShape(),
                                    object->getWorldTransform(), *ray);
  }
  void TestTerrain(const btCollisionObject* object, const btTransform& toLocal) const;
};

// Hands the ray each triangle hit of a height field the way Bullet's own ray test does for one:
// the hit normal turned into world axes, the triangle named in the shape info.
struct TerrainHits final : btTriangleRaycastCallback {
  TerrainHits(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& ray,
              const btCollisionObject& object)
      : btTriangleRaycastCallback(from, to, ray.m_flags), ray(ray), object(object) {}

  btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId, int triangleIndex) override {
    btCollisionWorld::LocalShapeInfo shapeInfo;
    shapeInfo.m_shapePart = partId;
    shapeInfo.m_triangleIndex = triangleIndex;
    const btVector3 hitNormalWorld = object.getWorldTransform().getBasis() * hitNormalLocal;
    btCollisionWorld::LocalRayResult result(&object, &shapeInfo, hitNormalWorld, hitFraction);
    return ray.addSingleResult(result, true);
  }

  btCollisionWorld::RayResultCallback& ray;
  const btCollisionObject& object;
};

// The height field's own ray walk, called straight: the general ray test would first sort out the
// shape's kind and set up for convex shapes, much of a short wheel ray's cost.
void Probe::TestTerrain(const btCollisionObject* object, const btTransform& toLocal) const {
  if (Done() || !ray->needsCollision(const_cast<btBroadphaseProxy*>(object->getBroadphaseHandle()))) return;
  if (ray->m_flags & btTriangleRaycastCallback::kF_DisableHeightfieldAccelerator) {
    Test(object);
    return;
  }
  const auto* field = static_cast<const btHeightfieldTerrainShape*>(object->getCollisionShape());
  const btVector3 fromLocal = toLocal * from.getOrigin();
  const btVector3 toLocalPoint = toLocal * to.getOrigin();
  TerrainHits hits(fromLocal, toLocalPoint, *ray, *object);
  hits.m_hitFraction = ray->m_closestHitFraction;
  field->performRaycast(&hits, fromLocal, toLocalPoint);
}

bool IsTerrain(const btCollisionObject& object) {
  return object.getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE;
}

}  // namespace

WheelRays::WheelRays() = default;
WheelRays::~WheelRays() { statics_.clear(); }

void WheelRays::SetStatics(const std::vector<const btCollisionObject*>& statics,
                           const std::vector<const btCollisionObject*>& triggers) {
  statics_.clear();
  staticCount_ = 0;
  terrains_.clear();
  triggers_ = triggers;
  for (const btCollisionObject* object : statics) {
    if (IsTerrain(*object)) {
      terrains_.push_back({object, object->getWorldTransform().inverse()});
      continue;
    }
    btVector3 min, max;
    object->getCollisionShape()->getAabb(object->getWorldTransform(), min, max);
    // The broad phase's box as it stands now may be the larger one (it grows only when the piece
    // moves, and then this tree is rebuilt).
    min.setMin(LeafOf(object).Mins());
    max.setMax(LeafOf(object).Maxs());
    const btVector3 slack(kStaticSlack, kStaticSlack, kStaticSlack);
    statics_.insert(btDbvtVolume::FromMM(min - slack, max + slack), const_cast<btCollisionObject*>(object));
    ++staticCount_;
  }
  // The leaves in the order a ray's walk of the tree reaches them (the second child first).
  staticLeaves_.clear();
  if (statics_.m_root) {
    std::vector<const btDbvtNode*> stack{statics_.m_root};
    while (!stack.empty()) {
      const btDbvtNode* node = stack.back();
      stack.pop_back();
      if (node->isinternal()) {
        stack.push_back(node->childs[0]);
        stack.push_back(node->childs[1]);
      } else {
        staticLeaves_.push_back({node->volume.Mins(), node->volume.Maxs(), static_cast<const btCollisionObject*>(node->data)});
      }
    }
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
  const int known = static_cast<int>(terrains_.size() + bodies_.size() + triggers_.size()) + staticCount_;
  return !staticsChanged_ && known == world.getNumCollisionObjects() &&
         dynamic_cast<const btDbvtBroadphase*>(world.getBroadphase()) != nullptr;
}

void WheelRays::Cast(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& ray,
                     bool withTriggers, const btCollisionObject* passOver) const {
  Probe probe;
  probe.from.setIdentity();
  probe.from.setOrigin(from);
  probe.to.setIdentity();
  probe.to.setOrigin(to);
  probe.ray = &ray;
  // The ray as the broad phase tests boxes against it.
  btVector3 direction = to - from;
  direction.normalize();
  for (int axis = 0; axis < 3; ++axis) {
    probe.inverse[axis] =
        direction[axis] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[axis];
    probe.signs[axis] = probe.inverse[axis] < 0.0;
  }
  probe.length = direction.dot(to - from);

  for (const Terrain& terrain : terrains_)
    if (probe.MeetsLeaf(terrain.object)) probe.TestTerrain(terrain.object, terrain.toLocal);
  btVector3 rayMin = from, rayMax = from;
  rayMin.setMin(to);
  rayMax.setMax(to);
  // A piece's broad-phase box lies within its box in the tree and so within every box above it,
  // and a ray that meets a box meets every box around it, with the same arithmetic: so a walk of
  // the tree hands on exactly the pieces whose broad-phase box the ray meets. Test those boxes
  // straight away, in the walk's order, but for the pieces clear of the ray.
  const btVector3 clear(kClearOfRay, kClearOfRay, kClearOfRay);
  const btVector3 nearMin = rayMin - clear, nearMax = rayMax + clear;
  for (const StaticLeaf& leaf : staticLeaves_) {
    if (leaf.min.x() > nearMax.x() || leaf.max.x() < nearMin.x() || leaf.min.y() > nearMax.y() ||
        leaf.max.y() < nearMin.y() || leaf.min.z() > nearMax.z() || leaf.max.z() < nearMin.z())
      continue;
    if (probe.MeetsLeaf(leaf.object)) probe.Test(leaf.object);
  }
  if (withTriggers)
    for (const btCollisionObject* trigger : triggers_)
      if (probe.MeetsLeaf(trigger)) probe.Test(trigger);
  // A body is tested exactly when the world's ray test would test it: when the ray meets the
  // bounds the broad phase keeps for it (it may have moved past them since they were taken).
  const int axis = axis_;
  const btScalar reach = rayMin[axis] - widestBody_ - kStaticSlack;  // slack for rounding in the width
  const auto first = std::lower_bound(bodies_.begin(), bodies_.end(), reach,
                                      [axis](const BodyBounds& body, btScalar at) { return body.min[axis] < at; });
  for (auto it = first; it != bodies_.end() && it->min[axis] <= rayMax[axis]; ++it) {
    const BodyBounds& body = *it;
    if (body.object == passOver) continue;
    // A box test first, then the exact one.
    if (body.min.x() > rayMax.x() || body.max.x() < rayMin.x() || body.min.y() > rayMax.y() ||
        body.max.y() < rayMin.y() || body.min.z() > rayMax.z() || body.max.z() < rayMin.z())
      continue;
    if (probe.Meets(body.min, body.max)) probe.Test(body.object);
  }
}

bool WheelRays::Overlap(const btVector3& min, const btVector3& max, btBroadphaseAabbCallback& visit) const {
  if (overlapping_) return false;
  overlapping_ = true;
  Walk(min, max, visit);
  overlapping_ = false;
  return true;
}

void WheelRays::Walk(const btVector3& min, const btVector3& max, btBroadphaseAabbCallback& visit) const {
  const btDbvtVolume box = btDbvtVolume::FromMM(min, max);
  for (const Terrain& terrain : terrains_)
    if (Intersect(LeafOf(terrain.object), box) && !visit.process(terrain.object->getBroadphaseHandle())) return;
  // The tree's walk reaches a piece when the box meets every box on the way down to it, and so
  // exactly when it meets the piece's own box in the tree, which lies within all of them: test
  // that, then the broad phase's box, leaf by leaf in the walk's order.
  for (const StaticLeaf& leaf : staticLeaves_)
    if (Intersect(btDbvtVolume::FromMM(leaf.min, leaf.max), box) && Intersect(LeafOf(leaf.object), box) &&
        !visit.process(leaf.object->getBroadphaseHandle()))
      return;
  // As for a ray: only the bodies whose bounds can reach the box along the sorted axis.
  const int axis = axis_;
  const btScalar reach = min[axis] - widestBody_ - kStaticSlack;
  const auto first = std::lower_bound(bodies_.begin(), bodies_.end(), reach,
                                      [axis](const BodyBounds& body, btScalar at) { return body.min[axis] < at; });
  for (auto it = first; it != bodies_.end() && it->min[axis] <= max[axis]; ++it)
    if (Intersect(btDbvtVolume::FromMM(it->min, it->max), box) && !visit.process(it->object->getBroadphaseHandle()))
      return;
}

}  // namespace mtb
