#include "platform/physics/bullet/PhysicsBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/math/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/bullet/DynamicsWorld.h"

namespace mtb {
namespace {

// Which pairs of collision objects the broad phase hands to the narrow phase. Triggers are tested
// on their own (ReportTriggers); two objects that never move never meet; finer rules (layers,
// ignored pairs) are per collider and applied to the contacts.
class PairFilter final : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
    const auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    const ObjectRecord* record0 = PhysicsBackend::RecordOf(object0);
    const ObjectRecord* record1 = PhysicsBackend::RecordOf(object1);
    if (!record0 || !record1) return false;
    if (record0->kind == ObjectRecord::Kind::Trigger || record1->kind == ObjectRecord::Kind::Trigger) return false;
    // A kinematic body counts as not moving, so it makes no pair with a static collider, while a
    // dynamic body pairs with either.
    const bool moving0 = record0->kind == ObjectRecord::Kind::Body && !object0->isStaticOrKinematicObject();
    const bool moving1 = record1->kind == ObjectRecord::Kind::Body && !object1->isStaticOrKinematicObject();
    return moving0 || moving1;
  }
};

uint32_t AllLayersBits() { return 0xFFFFFFFFu; }

constexpr int kContactPoolSize = 1024;  // manifolds, and pair algorithms, before the heap is used
constexpr size_t kIgnoredPairsReserved = 380;  // collider pairs told to ignore each other (1024 slots)

// Bullet's default pools of 4096 contact manifolds and pair algorithms cost several megabytes; a
// 60-bike race keeps a few hundred pairs, so 1024 still serves every steady frame from the pool
// rather than the heap. Laying the pools out is a good part of building a scene, so one
// configuration serves every world the process makes: a world hands all its manifolds and
// algorithms back when it goes, and nothing in a step depends on where in a pool they sit.
// Never destroyed, so a world torn down late at exit still finds its pools.
btDefaultCollisionConfiguration& SharedCollisionConfiguration() {
  static btDefaultCollisionConfiguration* const configuration = [] {
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
    return new btDefaultCollisionConfiguration(pools);
  }();
  return *configuration;
}

}  // namespace

PhysicsBackend::PhysicsBackend() {
  configuration_ = &SharedCollisionConfiguration();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_);
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<DynamicsWorld>(*this, dispatcher_.get(), broadphase_.get(), solver_.get(),
                                           configuration_);
  pairFilter_ = std::make_unique<PairFilter>();
  // A respawning bike ghosts through every rival's colliders: in a 60-bike race a few of them at a
  // time keep a few hundred pairs, laid out here rather than in the middle of a race.
  ignoredPairs_.Reserve(kIgnoredPairsReserved);
  world_->getPairCache()->setOverlapFilterCallback(pairFilter_.get());
  // Static objects get their bounds refreshed when they are moved, not every step.
  world_->setForceUpdateAllAabbs(false);
  world_->setGravity(bt::ToBt(gravity_));
  layerCollides_.fill(AllLayersBits());
}

PhysicsBackend::~PhysicsBackend() {
  // Components outlive the world only if the engine is torn down oddly; detach them so their
  // destructors find nothing to remove.
  for (Joint* joint : joints_)
    if (joint) DropJoint(*joint);
  // Joints go first because their constraints refer to the bodies. Removal leaves null entries
  // instead of shrinking the lists, which keeps these loops valid.
  for (Collider* collider : colliders_)
    if (collider) RemoveCollider(*collider);
  for (Rigidbody* body : bodies_)
    if (body) RemoveBody(*body);
}

PhysicsBackend& PhysicsBackend::Get() { return PhysicsWorld::Get().backend(); }

PhysicsBackend* PhysicsBackend::Find() {
  PhysicsWorld* world = PhysicsWorld::Find();
  return world ? &world->backend() : nullptr;
}

btDiscreteDynamicsWorld& PhysicsBackend::world() { return *world_; }

// --- settings --------------------------------------------------------------------------------

void PhysicsBackend::SetGravity(const Vector3& gravity) {
  // A NaN or infinity would spread into body velocities and poses, so the previous gravity stays
  // in force.
  if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
    Log::Error("Physics.gravity: refused a gravity that is not a finite vector");
    return;
  }
  gravity_ = gravity;
  world_->setGravity(bt::ToBt(gravity));
  // Bullet stores gravity per rigid body and its world setter passes over sleeping ones, so each
  // body is updated here as well.
  for (Rigidbody* body : bodies_)
    if (body && body->backend_) ApplyBodyKind(*body->backend_);
}

void PhysicsBackend::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 >= LayerMask::kLayerCount || layer2 < 0 || layer2 >= LayerMask::kLayerCount) {
    Log::Error("Physics.IgnoreLayerCollision: layers must lie in 0…31, got " + std::to_string(layer1) + " and " +
               std::to_string(layer2));
    return;
  }
  // Both rows are written to keep the table symmetric, since LayersCollide reads only one.
  // Ignoring layers 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
  const auto set = [&](int a, int b) {
    if (ignore)
      layerCollides_[static_cast<size_t>(a)] &= ~(1u << b);
    else
      layerCollides_[static_cast<size_t>(a)] |= 1u << b;
  };
  set(layer1, layer2);
  set(layer2, layer1);
  // Recomputed from the whole table, because allowing one pair again does not tell whether another
  // is still off.
  layersAllCollide_ = std::all_of(layerCollides_.begin(), layerCollides_.end(),
                                  [](uint32_t bits) { return bits == AllLayersBits(); });
}

bool PhysicsBackend::LayersCollide(int layer1, int layer2) const {
  // Layers out of range count as colliding, which also keeps the index and the shift below valid.
  if (layer1 < 0 || layer1 >= LayerMask::kLayerCount || layer2 < 0 || layer2 >= LayerMask::kLayerCount) return true;
  return (layerCollides_[static_cast<size_t>(layer1)] >> layer2) & 1u;
}

namespace {
// The smaller id goes first, so ids (7, 3) and (3, 7) both give the key (3, 7) and argument order
// does not matter.
std::pair<uint64_t, uint64_t> PairKey(const Collider& a, const Collider& b) {
  const uint64_t ia = a.GetInstanceID(), ib = b.GetInstanceID();
  return ia < ib ? std::make_pair(ia, ib) : std::make_pair(ib, ia);
}
}  // namespace

void PhysicsBackend::IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
  if (ignore ? ignoredPairs_.Insert(PairKey(a, b)) : ignoredPairs_.Erase(PairKey(a, b))) {
    const uint32_t change = ignore ? 1u : ~0u;  // modulo 2^32: one up, or one down
    a.ignoredPairs_ += change;
    b.ignoredPairs_ += change;
  }
}

bool PhysicsBackend::IsIgnored(const Collider& a, const Collider& b) const {
  // A collider in no pair needs no search (its count is never below its pairs).
  if (a.ignoredPairs_ == 0 || b.ignoredPairs_ == 0) return false;
  return ignoredPairs_.Contains(PairKey(a, b));
}

bool PhysicsBackend::MayTouch(const Collider& a, const Collider& b) const {
  // While no layer pair is switched off, the flag saves looking up both game objects' layers for
  // each contact.
  if (!layersAllCollide_ && !LayersCollide(a.gameObject()->layer(), b.gameObject()->layer())) return false;
  return !IsIgnored(a, b);
}

void PhysicsBackend::ForgetCollider(const Collider& collider) {
  // Forgetting leaves the partners' counts high, never low, so a zero count is always right.
  if (ignoredPairs_.empty() || collider.ignoredPairs_ == 0) return;
  collider.ignoredPairs_ = 0;
  const uint64_t id = collider.GetInstanceID();
  ignoredPairs_.EraseIf([id](const ColliderPairSet::Pair& pair) { return pair.first == id || pair.second == id; });
}

// --- the step --------------------------------------------------------------------------------

void PhysicsBackend::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  // std::remove keeps the survivors in creation order, which the step relies on for repeatable
  // results. Entries shift, so this must not run while a loop walks the lists.
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), nullptr), colliders_.end());
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), nullptr), bodies_.end());
  joints_.erase(std::remove(joints_.begin(), joints_.end(), nullptr), joints_.end());
}

void PhysicsBackend::Flush() {
  if (!needsFlush_) return;
  // Placing can dirty other things (a body's compound, a joint), so repeat until settled.
  for (int pass = 0; pass < 4 && needsFlush_; ++pass) {
    // Cleared before the work, so that anything marked during this pass brings another. What is
    // still pending after four passes keeps the flag set for the next Flush.
    needsFlush_ = false;
    Compact();
    for (size_t i = 0; i < colliders_.size(); ++i) {
      Collider* collider = colliders_[i];
      if (collider && collider->backend_ && collider->backend_->placement == Collider::Backend::Placement::Pending)
        Place(*collider);
    }
    // Bodies follow the colliders so that a compound is rebuilt from the newly placed shapes, and
    // its mass properties are then computed from the finished compound.
    for (Rigidbody* body : bodies_) {
      if (!body || !body->backend_) continue;
      if (body->backend_->compoundDirty) RebuildCompound(*body->backend_);
      if (body->backend_->massDirty) UpdateMassProperties(*body->backend_);
    }
    for (Joint* joint : joints_)
      if (joint && joint->backend_ && joint->backend_->dirty) BuildJoint(*joint);
  }
}

void PhysicsBackend::Step(float dt) {
  Flush();
  SyncBodies();
  SyncColliders();
  Flush();
  ApplyManifoldShifts();
  for (Rigidbody* rb : bodies_) {
    if (!rb || !rb->backend_) continue;
    Rigidbody::Backend& b = *rb->backend_;
    if (b.pendingVelocityChange != Vector3::zero || b.pendingAngularVelocityChange != Vector3::zero) {
      if (!b.body->isStaticOrKinematicObject()) {
        b.body->setLinearVelocity(b.body->getLinearVelocity() +
                                  bt::ToBt(b.pendingVelocityChange) * b.body->getLinearFactor());
        b.body->setAngularVelocity(b.body->getAngularVelocity() +
                                   bt::ToBt(b.pendingAngularVelocityChange) * b.body->getAngularFactor());
        b.body->activate(true);
      }
      b.pendingVelocityChange = b.pendingAngularVelocityChange = Vector3::zero;
      LimitSpin(*rb);
    }
  }
  UpdateWheels(dt);
  SpinUpWithinLimit(dt);
  world_->stepSimulation(dt, 0, dt);
  BroadphaseMoved();
  WriteBack();
  MoveRidingTriggers();
  BreakJoints();
}

// --- hooks inside the step -------------------------------------------------------------------

Collider* PhysicsBackend::ColliderOf(const btCollisionObject* object, int childIndex) {
  const ObjectRecord* record = RecordOf(object);
  if (!record) return nullptr;
  if (record->kind != ObjectRecord::Kind::Body) return record->collider;
  // The cast relies on each Body record having a compound shape, even for a single collider. An
  // index outside its children gives null.
  const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
  if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
  return static_cast<Collider*>(compound->getChildShape(childIndex)->getUserPointer());
}

void PhysicsBackend::FilterContacts() {
  const int manifolds = dispatcher_->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
    const int contacts = manifold->getNumContacts();
    if (contacts == 0) continue;
    const btCollisionObject* object0 = manifold->getBody0();
    const btCollisionObject* object1 = manifold->getBody1();
    const bool compound0 = RecordOf(object0) && RecordOf(object0)->kind == ObjectRecord::Kind::Body;
    const bool compound1 = RecordOf(object1) && RecordOf(object1)->kind == ObjectRecord::Kind::Body;
    Collider* single0 = compound0 ? nullptr : ColliderOf(object0, -1);
    Collider* single1 = compound1 ? nullptr : ColliderOf(object1, -1);
    // A manifold's points nearly always come from one pair of child shapes (bike against bike
    // keeps one manifold per pair of boxes), so the last pair's verdict and materials are kept.
    int lastIndex0 = -2, lastIndex1 = -2;
    Collider *c0 = nullptr, *c1 = nullptr;
    bool touch = false;
    float friction = 0, restitution = 0;
    for (int i = contacts - 1; i >= 0; --i) {
      btManifoldPoint& point = manifold->getContactPoint(i);
      if (point.m_index0 != lastIndex0 || point.m_index1 != lastIndex1) {
        lastIndex0 = point.m_index0;
        lastIndex1 = point.m_index1;
        c0 = compound0 ? ColliderOf(object0, point.m_index0) : single0;
        c1 = compound1 ? ColliderOf(object1, point.m_index1) : single1;
        if (c0 && c1) {
          touch = MayTouch(*c0, *c1);
          const PhysicMaterial& a = c0->material_;
          const PhysicMaterial& b = c1->material_;
          friction = std::max(
              0.0f, PhysicMaterial::Combine(a.dynamicFriction, a.frictionCombine, b.dynamicFriction, b.frictionCombine));
          restitution = std::clamp(
              PhysicMaterial::Combine(a.bounciness, a.bounceCombine, b.bounciness, b.bounceCombine), 0.0f, 1.0f);
        }
      }
      if (!c0 || !c1) continue;
      if (!touch) {
        manifold->removeContactPoint(i);
        continue;
      }
      point.m_combinedFriction = friction;
      point.m_combinedRestitution = restitution;
    }
  }
}

void PhysicsBackend::LimitSpin(Rigidbody& rb) {
  btRigidBody& body = *rb.backend_->body;
  const btVector3 angular = body.getAngularVelocity();
  const float speed = angular.length();
  // Scaling the whole vector keeps the spin axis: (0, 20, 0) with a limit of 7 becomes (0, 7, 0).
  // The second test prevents a division by zero.
  if (speed > rb.maxAngularVelocity_ && speed > 0.0f) body.setAngularVelocity(angular * (rb.maxAngularVelocity_ / speed));
}

void PhysicsBackend::SpinUpWithinLimit(float dt) {
  // Bullet's solver would add the step's torques to the spin itself and let the contacts work
  // against the result before the limit applies, so a huge torque on a body touching the ground
  // pushed it off with a spin that never happens. Turning the torques into spin here, within the
  // limit, leaves the solver a body that already spins as it will.
  for (Rigidbody* rb : bodies_) {
    if (!rb || !rb->backend_) continue;
    btRigidBody& body = *rb->backend_->body;
    if (!body.isActive() || body.isStaticOrKinematicObject()) continue;
    const btVector3 torque = body.getTotalTorque();
    if (torque.isZero()) continue;
    const btVector3 force = body.getTotalForce();
    // An inverse inertia of 0.5, a torque of 100 and a dt of 0.02 add 1 rad/s.
    body.setAngularVelocity(body.getAngularVelocity() +
                            (body.getInvInertiaTensorWorld() * torque) * dt * body.getAngularFactor());
    // This clears the force along with the torque, so the force saved above is put back, through
    // the centre so that it makes no new torque.
    body.clearForces();
    body.applyCentralForce(force);
    LimitSpin(*rb);
  }
}

void PhysicsBackend::DampAndLimit(float dt) {
  for (Rigidbody* rb : bodies_) {
    if (!rb || !rb->backend_) continue;
    btRigidBody* body = rb->backend_->body.get();
    if (!body->isActive() || body->isStaticOrKinematicObject()) continue;
    // Dividing keeps the direction however large the drag is: with drag 100 and dt 0.02 the
    // velocity falls to a third, where multiplying by 1 - drag * dt would reverse it.
    btVector3 velocity = body->getLinearVelocity() / (1.0f + rb->drag_ * dt);
    btVector3 angular = body->getAngularVelocity() / (1.0f + rb->angularDrag_ * dt);
    const float speed = angular.length();
    // The spin is limited again because the solver's contact and joint impulses may have raised it
    // since the step began.
    if (speed > rb->maxAngularVelocity_ && speed > 0.0f) angular *= rb->maxAngularVelocity_ / speed;
    body->setLinearVelocity(velocity);
    body->setAngularVelocity(angular);
  }
}

void DynamicsWorld::performDiscreteCollisionDetection() {
  // The base call fills the manifolds, so filtering must follow it. Bullet solves constraints
  // later in the same step and never sees the removed points.
  btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
  backend_.FilterContacts();
}

void DynamicsWorld::updateAabbs() {
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* object = m_collisionObjects[i];
    if (!m_forceUpdateAllAabbs && !object->isActive()) continue;
    auto* record = static_cast<ObjectRecord*>(object->getUserPointer());
    const bool fixed = record && record->kind != ObjectRecord::Kind::Body;
    btBroadphaseProxy* proxy = object->getBroadphaseHandle();
    if (fixed && record->boundsSettled && proxy) {
      const btVector3 min = proxy->m_aabbMin, max = proxy->m_aabbMax;
      m_broadphasePairCache->setAabb(proxy, min, max, m_dispatcher1);
      continue;
    }
    updateSingleAabb(object);
    if (fixed) record->boundsSettled = true;
  }
}

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
  if (getDispatchInfo().m_useContinuous) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0.0f) {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        return;
      }
    }
  }
  releasePredictiveContacts();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.0f);
}

void DynamicsWorld::integrateTransforms(btScalar timeStep) {
  // Must precede the base call, which moves the bodies by these velocities.
  backend_.DampAndLimit(timeStep);
  btDiscreteDynamicsWorld::integrateTransforms(timeStep);
}

}  // namespace mtb
