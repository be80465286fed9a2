#pragma once
// The Bullet backend behind Physics, Rigidbody, the colliders and the joints. One per engine,
// owned by PhysicsWorld. Single-threaded, and every list is kept in creation order, so identical
// runs give bit-identical results.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/math/Bounds.h"
#include "platform/physics/Physics.h"
#include "platform/physics/QueryTriggerInteraction.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/bullet/BackendTypes.h"
#include "platform/physics/bullet/ColliderPairSet.h"
#include "platform/physics/bullet/DynamicsWorld.h"
#include "platform/physics/bullet/WheelRays.h"

namespace mtb {

class DynamicsWorld;
class WheelCollider;
struct RayFilter;

class PhysicsBackend {
 public:
  PhysicsBackend();
  ~PhysicsBackend();
  PhysicsBackend(const PhysicsBackend&) = delete;
  PhysicsBackend& operator=(const PhysicsBackend&) = delete;

  // The backend of the running engine's world (created on first use), or null without one.
  static PhysicsBackend& Get();
  static PhysicsBackend* Find();

  // --- settings ---
  Vector3 gravity() const { return gravity_; }
  void SetGravity(const Vector3& gravity);
  // What a query's trigger setting means, UseGlobal resolved.
  bool HitsTriggers(QueryTriggerInteraction triggers) const {
    return triggers == QueryTriggerInteraction::UseGlobal ? queriesHitTriggers_ : triggers == QueryTriggerInteraction::Collide;
  }
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
  void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
  bool LayersCollide(int layer1, int layer2) const;
  void IgnoreCollision(const Collider& a, const Collider& b, bool ignore);
  bool IsIgnored(const Collider& a, const Collider& b) const;
  // Layers and ignore pairs both allow the two to touch.
  bool MayTouch(const Collider& a, const Collider& b) const;

  // --- membership, called by the components ---
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void ForgetCollider(const Collider& collider);  // destroyed: drop its ignore pairs
  size_t ignoredPairCount() const { return ignoredPairs_.size(); }
  void ColliderShapeChanged(Collider& collider);
  void ColliderRoleChanged(Collider& collider);  // trigger flag: placed again
  Rigidbody* AttachedBody(const Collider& collider);
  Bounds ColliderBounds(const Collider& collider);

  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void BodyMassChanged(Rigidbody& body);      // mass, inertia, centre of mass reset
  void BodyKindChanged(Rigidbody& body);      // kinematic, gravity, constraints, sleep threshold
  void MoveCenterOfMass(Rigidbody& body, const Vector3& local);
  void MassOrInertiaSet(Rigidbody& body);  // cheap: no rebuild, no change of the pose
  // Puts the body and its transform at once at pose (keeping its velocity).
  void PlaceBody(Rigidbody& body, const bt::Pose& pose);
  // Brings pending mass properties up to date, for getters.
  void EnsureMassProperties(Rigidbody& body);

  void AddJoint(Joint& joint);
  void RemoveJoint(Joint& joint);
  void JointChanged(Joint& joint);
  float HingeAngle(const Joint& joint) const;  // degrees

  // --- the step, called by PhysicsWorld ---
  void Flush();  // builds and places everything pending
  void Step(float dt);
  void ReportTriggers();
  void ShowInterpolatedPoses();

  // --- queries ---
  bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
               QueryTriggerInteraction triggers, RaycastHit* hit);
  bool RaycastCollider(const Collider& collider, const Vector3& origin, const Vector3& direction, float maxDistance,
                       RaycastHit* hit);
  std::vector<Collider*> OverlapBounds(const Bounds& bounds, int layerMask, QueryTriggerInteraction triggers);
  void VisitOverlaps(const Bounds& bounds, int layerMask, QueryTriggerInteraction triggers,
                     const Physics::OverlapVisitor& visit);
  void VisitOverlaps(const Bounds& bounds, int layerMask, QueryTriggerInteraction triggers, const Rigidbody* except,
                     void* context, Physics::OverlapCallback visit);
  std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                     int layerMask, QueryTriggerInteraction triggers);
  bool RaycastAny(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                  QueryTriggerInteraction triggers);

  // --- hooks called by the dynamics world inside a step ---
  void FilterContacts();
  void DampAndLimit(float dt);

  // The collider a contact point or ray hit on this collision object belongs to.
  static Collider* ColliderOf(const btCollisionObject* object, int childIndex);
  static const ObjectRecord* RecordOf(const btCollisionObject* object) {
    return static_cast<const ObjectRecord*>(object->getUserPointer());
  }
  bt::Pose ObjectPose(const Rigidbody::Backend& body) const;  // physics pose of the body's object
  bt::Pose BodyPose(const Rigidbody& body) const;  // the same, or a pose game code gave its transform
  btDiscreteDynamicsWorld& world();

 private:
  // colliders (BackendColliders.cpp)
  void Place(Collider& collider);
  void Unplace(Collider& collider);
  bool BuildShape(Collider& collider);
  Rigidbody* FindBody(const Collider& collider) const;
  bt::Pose ColliderPose(const Collider& collider) const;  // object pose from the transforms
  bt::Pose RelativePose(const Collider& collider, const Rigidbody& body) const;
  btTransform ChildTransform(const Collider::Backend& c, const Rigidbody::Backend& body) const;
  void SyncColliders();
  void MoveRidingTriggers();
  void MarkSubtreePending(const Transform& root);

  // bodies (BackendBodies.cpp)
  void RebuildCompound(Rigidbody::Backend& body);
  void UpdateMassProperties(Rigidbody::Backend& body);
  void ApplyCenterOfMass(Rigidbody::Backend& body, const Vector3& local);
  void ApplyBodyKind(Rigidbody::Backend& body);
  void ApplyMass(Rigidbody::Backend& body);
  void SyncBodies();
  void ApplyManifoldShifts();
  void WriteBack();
  void Teleport(Rigidbody::Backend& body, const bt::Pose& pose);
  // Marks the body's transform and its colliders' as in step with the body after our own write.
  void RecordStamps(Rigidbody::Backend& body);
  void RemoveShapeFromBody(Collider& collider);

  // wheels (BackendWheels.cpp)
  void LimitSpin(Rigidbody& body);  // angular speed down to maxAngularVelocity
  void SpinUpWithinLimit(float dt);
  void UpdateWheels(float dt);
  void UpdateWheelsOf(Rigidbody::Backend& body, float dt, bool direct);
  // Brings the ray index up to the broad phase; false: cast through the world instead.
  bool PrepareRayIndex();
  // The filter a ray query of the game starts from: its layers and its word on triggers.
  RayFilter QueryFilter(int layerMask, QueryTriggerInteraction triggers) const;
  // Casts through the index when it knows every object in the world, else through the world.
  void CastRay(const btVector3& from, const btVector3& to, bool hitTriggers, btCollisionWorld::RayResultCallback& ray);
  // A body's broad-phase bounds may have changed (added, removed, placed, stepped).
  void BroadphaseMoved() { ++broadphaseMoves_; }

  // joints (BackendJoints.cpp)
  void BuildJoint(Joint& joint);
  void ShiftJointFrames(Joint& joint, const Rigidbody& body, const Vector3& delta);
  void DropJoint(Joint& joint);
  void BreakJoints();

  void Compact();

  btDefaultCollisionConfiguration* configuration_ = nullptr;  // shared by every world, never owned
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btBroadphaseInterface> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btOverlapFilterCallback> pairFilter_;
  std::unique_ptr<DynamicsWorld> world_;

  // Creation order; removed entries read null until the next compaction.
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  std::vector<Joint*> joints_;
  bool needsFlush_ = false;
  bool needsCompact_ = false;

  // Working lists of the write-back and the interpolated poses, kept across steps and frames so a
  // steady frame allocates nothing.
  struct ShownBody {
    Rigidbody::Backend* body;
    size_t firstCollider, endCollider;  // its colliders in step, in shownColliders_
  };
  std::vector<Rigidbody::Backend*> movedBodies_, carriedBodies_;
  std::vector<ShownBody> shownBodies_;
  std::vector<Collider*> shownColliders_;
  std::vector<const Transform*> shownMoved_;
  WheelRays wheelRays_;
  std::vector<const btCollisionObject*> rayStatics_, rayTriggers_, rayBodies_;
  uint64_t broadphaseMoves_ = 0;
  uint64_t rayIndexAt_ = ~uint64_t{0};  // broadphaseMoves_ when the index last read the bodies
  bool rayIndexReady_ = false;

  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  bool queriesHitTriggers_ = true;
  std::array<uint32_t, 32> layerCollides_;
  bool layersAllCollide_ = true;
  ColliderPairSet ignoredPairs_;
};

}  // namespace mtb
