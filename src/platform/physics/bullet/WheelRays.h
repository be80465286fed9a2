#pragma once
// The suspension rays of the wheels, cast without walking the broad phase. There the terrain's box
// spans the whole level, so it and every box above it in the tree meet every ray, and a wheel's
// short ray paid for a walk through most of the tree. Here each ray meets the terrain directly,
// the other static pieces through a tree of their own tight bounds, and the bodies through the
// bounds the broad phase keeps for them, tested as the broad phase tests them. The ray sees the
// same objects, so it finds the same nearest hit. The world's own ray queries go through it too
// (the computer riders' sensors, with the triggers when they ask for them), so it is read again
// whenever a body's broad-phase bounds may have changed.
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>

namespace mtb {

class WheelRays {
 public:
  WheelRays();
  ~WheelRays();
  WheelRays(const WheelRays&) = delete;
  WheelRays& operator=(const WheelRays&) = delete;

  // A static or trigger collision object came, went, moved or changed shape.
  void MarkStaticsChanged() { staticsChanged_ = true; }
  bool staticsChanged() const { return staticsChanged_; }
  // The world's static pieces (terrains among them) and its triggers.
  void SetStatics(const std::vector<const btCollisionObject*>& statics,
                  const std::vector<const btCollisionObject*>& triggers);

  // The world's bodies, read again after anything moved their broad-phase bounds. False when the
  // world holds an object of a kind not covered here; then every ray goes through the world.
  bool Prepare(const btCollisionWorld& world, const std::vector<const btCollisionObject*>& bodies);
  // Hands `ray` every object the world's ray test would hand it, the triggers only if asked for:
  // the same objects, tested alike, so the same nearest hit and the same set of hits. `passOver`
  // is a body the ray refuses anyway (a wheel's own), not worth testing.
  void Cast(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& ray,
            bool withTriggers = false, const btCollisionObject* passOver = nullptr) const;
  // Hands `visit` every object but the triggers whose broad-phase box meets the box from `min` to
  // `max`, as the world's box query would (in another order), until it returns false. False,
  // doing nothing, when called from inside another Overlap's `visit`.
  bool Overlap(const btVector3& min, const btVector3& max, btBroadphaseAabbCallback& visit) const;

 private:
  void Walk(const btVector3& min, const btVector3& max, btBroadphaseAabbCallback& visit) const;

  bool staticsChanged_ = true;
  btDbvt statics_;                                  // static pieces other than terrains
  int staticCount_ = 0;                             // its leaves (clearing the tree keeps its count)
  // Its leaves in a ray's walk order, with their boxes in the tree at hand.
  struct StaticLeaf {
    btVector3 min, max;
    const btCollisionObject* object;
  };
  std::vector<StaticLeaf> staticLeaves_;
  mutable bool overlapping_ = false;  // inside an Overlap's visit
  // Height fields: they meet nearly every ray. Each with the inverse of its pose, which rays
  // otherwise worked out every time.
  struct Terrain {
    const btCollisionObject* object;
    btTransform toLocal;
  };
  std::vector<Terrain> terrains_;
  // In the world, never met by a wheel. Few, and some ride on bodies: each ray tests them all,
  // by the bounds the broad phase holds for them at the time.
  std::vector<const btCollisionObject*> triggers_;
  // This step's bodies in the world, with the bounds the broad phase keeps for them.
  struct BodyBounds {
    btVector3 min, max;
    const btCollisionObject* object;
  };
  std::vector<BodyBounds> bodies_;  // by their lowest coordinate along axis_
  int axis_ = 0;                    // 0 (x) or 2 (z)
  btScalar widestBody_ = 0;         // metres along axis_
};

}  // namespace mtb
