// Rigid bodies in the Bullet world: their compound shapes, mass properties, centre of mass, and
// keeping them and their transforms in step.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/bullet/PhysicsBackend.h"

namespace mtb {
namespace {

// Counts the ancestors of a transform: a root gives 0, a grandchild of a root gives 2. The result
// is cached in a body's depth by AddBody and SyncBodies, and both WriteBack and
// ShowInterpolatedPoses sort by it.
int DepthOf(const Transform* t) {
  int depth = 0;
  for (const Transform* p = t->parent(); p; p = p->parent()) ++depth;
  return depth;
}

// std::stable_sort borrows a heap buffer on every call; bodies come nearly sorted (most at depth 0),
// so an insertion sort keeps the same order in linear time without allocating.
template <class T, class Depth>
void StableSortByDepth(std::vector<T>& items, Depth depth) {
  // The strict comparison keeps items of equal depth in their order. With depths 0, 1, 0 the last
  // item swaps once with the 1, then stops at the equal 0, giving 0, 0, 1.
  for (size_t i = 1; i < items.size(); ++i)
    for (size_t j = i; j > 0 && depth(items[j]) < depth(items[j - 1]); --j) std::swap(items[j], items[j - 1]);
}

// Turns freeze flags into Bullet's per-axis multipliers, where 0 blocks motion along that axis.
// With only the y flag set the result is (1, 0, 1).
btVector3 Factor(RigidbodyConstraints constraints, RigidbodyConstraints x, RigidbodyConstraints y,
                 RigidbodyConstraints z) {
  return {HasAny(constraints, x) ? 0.0f : 1.0f, HasAny(constraints, y) ? 0.0f : 1.0f,
          HasAny(constraints, z) ? 0.0f : 1.0f};
}

}  // namespace

bt::Pose PhysicsBackend::BodyPose(const Rigidbody& rb) const {
  // A transform moved by game code since our last write is where the body goes next step.
  const Transform* t = rb.transform();
  if (t->HierarchyChangeStamp() != rb.backend_->stamp) return {t->position(), t->rotation()};
  // With equal stamps the transform may still show an interpolated pose, since
  // ShowInterpolatedPoses renews the stamp after writing one. The simulated pose is therefore read
  // from the Bullet body.
  return ObjectPose(*rb.backend_);
}

// Bullet's origin sits on the centre of mass, so the rotated offset is taken off to get the
// object's own position. With no rotation, an origin at y = 4.5 and an applied centre of (0, -0.5,
// 0) give y = 5.
bt::Pose PhysicsBackend::ObjectPose(const Rigidbody::Backend& b) const {
  const btTransform& t = b.body->getWorldTransform();
  bt::Pose pose{bt::ToVec(t.getOrigin()), bt::ToQuat(t.getRotation())};
  pose.position = pose.position - pose.rotation * b.appliedCenterOfMass;
  return pose;
}

// Does nothing for a body that already has a backend. The Bullet body gets its transform,
// velocities and user pointer before ApplyBodyKind puts it in the world. The compound starts
// empty.
void PhysicsBackend::AddBody(Rigidbody& rb) {
  if (rb.backend_) return;
  auto* b = new Rigidbody::Backend(rb);
  rb.backend_ = b;
  b->compound = std::make_unique<BodyCompound>(true, 4);
  const Transform* t = rb.transform();
  const bt::Pose pose{t->position(), t->rotation()};
  b->appliedCenterOfMass = rb.centerOfMassSet_ ? rb.centerOfMass_ : Vector3::zero;
  // The unit inertia serves construction only. ApplyBodyKind below replaces it with the body's
  // tensor, or with zero mass and inertia for a kinematic body.
  btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, b->compound.get(), btVector3(1, 1, 1));
  info.m_friction = 1.0f;
  info.m_restitution = 1.0f;
  b->body = std::make_unique<btRigidBody>(info);
  const btTransform start = pose.ToBt() * btTransform(btQuaternion::getIdentity(), bt::ToBt(b->appliedCenterOfMass));
  b->body->setWorldTransform(start);
  // Bullet derives a kinematic body's velocity from the gap between these two transforms, so they
  // must start equal.
  b->body->setInterpolationWorldTransform(start);
  b->record = {ObjectRecord::Kind::Body, &rb, nullptr};
  b->body->setUserPointer(&b->record);
  b->body->setLinearVelocity(bt::ToBt(rb.velocity_));
  b->body->setAngularVelocity(bt::ToBt(rb.angularVelocity_));
  b->previousPose = b->currentPose = pose;
  b->stamp = t->HierarchyChangeStamp();
  b->depth = DepthOf(t);
  ApplyBodyKind(*b);  // adds it to the world
  bodies_.push_back(&rb);
  MarkSubtreePending(*t);
  // Joints that waited for this body can be built now; built ones keep their rest pose.
  for (Joint* joint : joints_)
    if (joint && joint->backend_ && !joint->backend_->constraint) joint->backend_->dirty = true;
  needsFlush_ = true;
}

// Detaches everything that refers to the body before deleting its backend: colliders first, then
// joints, then the world entry. The Rigidbody itself survives and can be added again.
void PhysicsBackend::RemoveBody(Rigidbody& rb) {
  if (!rb.backend_) return;
  Rigidbody::Backend& b = *rb.backend_;
  // A copy, because detaching a collider can erase it from the body's own lists, as
  // RemoveShapeFromBody does with shapes, and that would invalidate a loop over them.
  std::vector<Collider*> attached = b.shapes;
  attached.insert(attached.end(), b.triggers.begin(), b.triggers.end());
  attached.insert(attached.end(), b.wheels.begin(), b.wheels.end());
  for (Collider* collider : attached) Unplace(*collider);
  for (Joint* joint : joints_) {
    if (!joint || !joint->backend_) continue;
    if (joint->backend_->bodyA == &rb || joint->backend_->bodyB == &rb) DropJoint(*joint);
  }
  // Saved while the Bullet body still exists; AddBody starts from these values if the body comes
  // back.
  rb.velocity_ = bt::ToVec(b.body->getLinearVelocity());
  rb.angularVelocity_ = bt::ToVec(b.body->getAngularVelocity());
  world_->removeRigidBody(b.body.get());
  BroadphaseMoved();
  auto it = std::find(bodies_.begin(), bodies_.end(), &rb);
  // The slot is nulled and not erased, so positions in bodies_ do not shift under a running loop.
  // This is why loops over bodies_ test for null.
  if (it != bodies_.end()) *it = nullptr;
  needsCompact_ = true;
  delete rb.backend_;
  rb.backend_ = nullptr;
  needsFlush_ = true;
}

// Only marks the body. The costly recomputation waits for the flush, so several changes in a row
// cost one update.
void PhysicsBackend::BodyMassChanged(Rigidbody& rb) {
  if (!rb.backend_) return;
  rb.backend_->massDirty = true;
  needsFlush_ = true;
}

void PhysicsBackend::BodyKindChanged(Rigidbody& rb) {
  if (rb.backend_) ApplyBodyKind(*rb.backend_);
}

// Brings the computed centre and tensor up to date before they are used. needsFlush_ is shared by
// the whole backend, so work pending on another body triggers the flush too.
void PhysicsBackend::EnsureMassProperties(Rigidbody& rb) {
  if (rb.backend_ && (needsFlush_ || rb.backend_->massDirty || rb.backend_->compoundDirty)) Flush();
}

void PhysicsBackend::MoveCenterOfMass(Rigidbody& rb, const Vector3& local) {
  if (!rb.backend_) return;
  // On this path local is not kept: UpdateMassProperties applies rb.centerOfMass_ instead. The
  // caller's value must already be stored there with centerOfMassSet_ true, or the automatic
  // centre replaces it.
  if (rb.backend_->massDirty) {
    needsFlush_ = true;  // applied with the rest of the mass properties
    return;
  }
  ApplyCenterOfMass(*rb.backend_, local);
}

void PhysicsBackend::RemoveShapeFromBody(Collider& collider) {
  Collider::Backend& c = *collider.backend_;
  if (!c.body || !c.body->backend_) return;
  Rigidbody::Backend& b = *c.body->backend_;
  auto it = std::find(b.shapes.begin(), b.shapes.end(), &collider);
  if (it == b.shapes.end()) return;
  b.shapes.erase(it);
  // At once, so the compound never points at a shape about to be freed.
  if (c.shape) b.compound->removeChildShape(c.shape.get());
  // Cached pairs hold contact data built for the old set of children. Dropping it makes Bullet
  // build it afresh for the compound as it now is.
  world_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(),
                                                                          dispatcher_.get());
  // The remaining colliders now share the whole mass, so the centre and tensor have to be worked
  // out again.
  b.massDirty = true;
  needsFlush_ = true;
}

void PhysicsBackend::RebuildCompound(Rigidbody::Backend& b) {
  while (b.compound->getNumChildShapes() > 0) b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
  // Children are added in the order of b.shapes, each placed relative to the centre of mass
  // currently applied.
  for (Collider* collider : b.shapes) b.compound->addChildShape(ChildTransform(*collider->backend_, b), collider->backend_->shape.get());
  world_->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(b.body->getBroadphaseHandle(),
                                                                          dispatcher_.get());
  // The bounds are refreshed at once, so the broadphase knows the new extent before the next step.
  world_->updateSingleAabb(b.body.get());
  BroadphaseMoved();
  b.body->activate(true);
  b.compoundDirty = false;
}

// Splits the mass by volume. Volumes 1 and 3 at x = 0 and x = 4 with a mass of 8 give a centre at
// x = 3 and parts of 2 and 6 kg. Their offsets of -3 and 1 then add 2·9 + 6·1 = 24 to the inertia
// about y and about z, and nothing about x.
void PhysicsBackend::UpdateMassProperties(Rigidbody::Backend& b) {
  Rigidbody& rb = *b.owner;
  // Uniform density over the colliders: volume-weighted centre, and the parts' tensors moved to
  // it (products of inertia dropped).
  float totalVolume = 0.0f;
  for (Collider* collider : b.shapes) totalVolume += collider->backend_->volume;
  Vector3 center = Vector3::zero;
  if (!b.shapes.empty()) {
    for (Collider* collider : b.shapes) {
      const Collider::Backend& c = *collider->backend_;
      // Shapes without volume would divide by zero here, so they share equally: two of them weigh
      // 0.5 each. The mass shares below follow the same rule, which keeps centre and tensor
      // consistent.
      const float weight = totalVolume > 0.0f ? c.volume / totalVolume : 1.0f / static_cast<float>(b.shapes.size());
      center += (c.localPose * bt::Pose::FromBt(c.shapeOffset)).position * weight;
    }
  }
  Vector3 inertia = Vector3::zero;
  for (Collider* collider : b.shapes) {
    const Collider::Backend& c = *collider->backend_;
    const float share = totalVolume > 0.0f ? c.volume / totalVolume : 1.0f / static_cast<float>(b.shapes.size());
    const float mass = rb.mass_ * share;
    btVector3 own;
    c.shape->calculateLocalInertia(mass, own);
    const bt::Pose pose = c.localPose * bt::Pose::FromBt(c.shapeOffset);
    const btMatrix3x3 r(bt::ToBt(pose.rotation));
    const Vector3 d = pose.position - center;
    for (int k = 0; k < 3; ++k) {
      float value = 0.0f;
      // Diagonal term of R · diag(own) · Rᵀ, the part's tensor seen in the body's axes. A quarter
      // turn about z, for example, swaps the x and y moments.
      for (int j = 0; j < 3; ++j) value += r[k][j] * r[k][j] * own[j];
      // Parallel axis theorem: the mass times the squared distance from the axis through the
      // common centre, which is the full squared offset less its component along that axis.
      value += mass * (d.sqrMagnitude() - d[k] * d[k]);
      inertia[k] += value;
    }
  }
  // A body without colliders gets a moment equal to its mass on each axis, with its centre at the
  // object's origin, so it can still turn.
  if (b.shapes.empty()) inertia = Vector3::one * rb.mass_;
  // Bullet treats a zero moment as infinite, and the body could not turn about that axis. The
  // floor scales with the mass: 1000 kg gives 0.001.
  const float floor = 1e-6f * rb.mass_;
  inertia = Vector3::Max(inertia, {floor, floor, floor});
  b.automaticCenterOfMass = center;
  b.automaticInertia = inertia;
  // Values set by the user win, while the automatic ones above are stored in either case.
  if (!rb.centerOfMassSet_) rb.centerOfMass_ = center;
  if (!rb.inertiaTensorSet_) rb.inertiaTensor_ = inertia;
  b.massDirty = false;
  ApplyCenterOfMass(b, rb.centerOfMass_);
  ApplyMass(b);
}

void PhysicsBackend::ApplyMass(Rigidbody::Backend& b) {
  const Rigidbody& rb = *b.owner;
  // A kinematic body must keep the zero mass ApplyBodyKind gave it. The real mass is applied when
  // that method runs again for a dynamic body.
  if (rb.isKinematic_) return;
  b.body->setMassProps(rb.mass_, bt::ToBt(rb.inertiaTensor_));
  // Bullet caches the inverse tensor in world axes, so it has to be rebuilt for the current
  // rotation after the local one changes.
  b.body->updateInertiaTensor();
  b.body->activate(true);
}

// A tensor set by the user can be applied with the new mass immediately, provided no recomputation
// is already pending.
void PhysicsBackend::MassOrInertiaSet(Rigidbody& rb) {
  if (!rb.backend_) return;
  if (rb.backend_->massDirty || (!rb.inertiaTensorSet_)) {
    // An automatic tensor follows the mass: recomputed with the rest.
    rb.backend_->massDirty = true;
    needsFlush_ = true;
    return;
  }
  ApplyMass(*rb.backend_);
}

// Moves the body, then the transform, then records the stamps. Without the last step SyncBodies
// would take this write for a move by game code and teleport the body again.
void PhysicsBackend::PlaceBody(Rigidbody& rb, const bt::Pose& pose) {
  if (!rb.backend_) return;
  Teleport(*rb.backend_, pose);
  rb.transform()->SetPositionAndRotation(pose.position, pose.rotation);
  RecordStamps(*rb.backend_);
}

void PhysicsBackend::ApplyCenterOfMass(Rigidbody::Backend& b, const Vector3& local) {
  const Vector3 delta = local - b.appliedCenterOfMass;
  if (delta == Vector3::zero) return;
  btRigidBody& body = *b.body;
  // The Bullet body turns about its origin, so its origin follows the centre of mass while its
  // shapes move the other way: the object and every point of it stay where they are.
  btTransform t = body.getWorldTransform();
  // The offset is local to the body, so it is turned into world axes before it moves the origin.
  const btVector3 shift = t.getBasis() * bt::ToBt(delta);
  t.setOrigin(t.getOrigin() + shift);
  body.setWorldTransform(t);
  btTransform previous = body.getInterpolationWorldTransform();
  // The interpolation transform can have a different rotation, so the offset is turned by its own
  // basis instead of reusing shift.
  previous.setOrigin(previous.getOrigin() + previous.getBasis() * bt::ToBt(delta));
  body.setInterpolationWorldTransform(previous);
  // Bullet stores the velocity of the centre of mass, and the new centre is another point of the
  // spinning body. With a spin of (0, 2, 0) and a shift of (1, 0, 0), a centre at rest gets (0, 0,
  // -2). The motion of the body as a whole is unchanged.
  body.setLinearVelocity(body.getLinearVelocity() + body.getAngularVelocity().cross(shift));
  // Stored before the children are moved, because ChildTransform is handed b and has to work with
  // the new centre.
  b.appliedCenterOfMass = local;
  b.compound->MoveChildren([&](int i) {
    const auto* collider = static_cast<const Collider*>(b.compound->getChildShape(i)->getUserPointer());
    return ChildTransform(*collider->backend_, b);
  });
  // Contact points remember where they touch in the body's frame; they move with the origin.
  b.manifoldShift += delta;
  // Shifts add up, so several moves of the centre are settled by one pass of ApplyManifoldShifts.
  b.hasManifoldShift = true;
  // Joint frames are anchored in the body's frame too: they move with its origin.
  for (Joint* joint : b.joints) ShiftJointFrames(*joint, *b.owner, delta);
}

// Applies everything that depends on the body being kinematic or dynamic, along with gravity,
// frozen axes and sleep thresholds. It can run again at any change, and it also performs the first
// insertion into the world for AddBody.
void PhysicsBackend::ApplyBodyKind(Rigidbody::Backend& b) {
  Rigidbody& rb = *b.owner;
  btRigidBody& body = *b.body;
  const bool inWorld = body.isInWorld();
  // Bullet picks the collision group and its list of moving bodies from the flags at insertion, so
  // the body is taken out and added again around the change.
  if (inWorld) world_->removeRigidBody(&body);
  int flags = body.getCollisionFlags();
  if (rb.isKinematic_) {
    body.setMassProps(0.0f, btVector3(0, 0, 0));
    // The flags are read again because setting a mass of zero marks the body static. That mark is
    // cleared so the body counts as kinematic only.
    flags = (body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    // Keeps Bullet from putting the body to sleep while game code may still move it.
    body.setActivationState(DISABLE_DEACTIVATION);
  } else {
    body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    ApplyMass(b);
    // The plain setter does not leave DISABLE_DEACTIVATION, so a body that was kinematic needs the
    // forced one before it can sleep again.
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
  }
  const bool gravity = rb.useGravity_ && !rb.isKinematic_;
  // The flag also keeps later changes of the world's gravity away from a body that should feel
  // none.
  body.setFlags(gravity ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  body.setGravity(gravity ? bt::ToBt(gravity_) : btVector3(0, 0, 0));
  body.setDamping(0.0f, 0.0f);
  body.setLinearFactor(Factor(rb.constraints_, RigidbodyConstraints::FreezePositionX,
                              RigidbodyConstraints::FreezePositionY, RigidbodyConstraints::FreezePositionZ));
  body.setAngularFactor(Factor(rb.constraints_, RigidbodyConstraints::FreezeRotationX,
                               RigidbodyConstraints::FreezeRotationY, RigidbodyConstraints::FreezeRotationZ));
  // The sleep threshold is energy per unit of mass, v²/2, while Bullet wants a speed: 0.005
  // becomes √0.01 = 0.1. The same number is used for m/s and rad/s, and a negative threshold
  // counts as 0.
  const float threshold = std::sqrt(2.0f * std::max(0.0f, rb.sleepThreshold_));
  body.setSleepingThresholds(threshold, threshold);
  body.updateInertiaTensor();
  world_->addRigidBody(&body);
  BroadphaseMoved();
  if (!gravity) body.setGravity(btVector3(0, 0, 0));  // addRigidBody hands out the world's gravity
  body.activate(true);
}

// Puts the body at the pose without a sweep and leaves its velocities alone. The pose is that of
// the object, so the centre of mass offset is added to reach Bullet's origin.
void PhysicsBackend::Teleport(Rigidbody::Backend& b, const bt::Pose& pose) {
  const btTransform t = pose.ToBt() * btTransform(btQuaternion::getIdentity(), bt::ToBt(b.appliedCenterOfMass));
  b.body->setWorldTransform(t);
  b.body->setInterpolationWorldTransform(t);
  b.body->updateInertiaTensor();
  world_->updateSingleAabb(b.body.get());
  BroadphaseMoved();
  b.body->activate(true);
  // Equal poses leave nothing to blend, so interpolation does not draw the body sliding across the
  // jump.
  b.previousPose = b.currentPose = pose;
}

// Carries game-side moves into Bullet ahead of a step: first transforms that changed, then
// requested moves, which therefore win when both are present.
void PhysicsBackend::SyncBodies() {
  for (Rigidbody* rb : bodies_) {
    if (!rb || !rb->backend_) continue;
    Rigidbody::Backend& b = *rb->backend_;
    const Transform* t = rb->transform();
    const uint64_t stamp = t->HierarchyChangeStamp();
    if (stamp != b.stamp) {
      b.depth = DepthOf(t);
      Teleport(b, {t->position(), t->rotation()});
      b.stamp = stamp;
    }
    if (b.movePositionPending || b.moveRotationPending) {
      // Read after a possible teleport, so a request for only a position keeps the rotation just
      // taken from the transform, and the other way round.
      bt::Pose pose = ObjectPose(b);
      if (b.movePositionPending) pose.position = b.movePosition;
      if (b.moveRotationPending) pose.rotation = b.moveRotation.normalized();
      b.movePositionPending = b.moveRotationPending = false;
      // currentPose is deliberately not touched here: WriteBack later sees the difference and
      // writes the result to the transform.
      const btTransform target =
          pose.ToBt() * btTransform(btQuaternion::getIdentity(), bt::ToBt(b.appliedCenterOfMass));
      // A kinematic body sweeps there during the step (Bullet takes its velocity from the move);
      // a dynamic one is put there.
      b.body->setWorldTransform(target);
      if (!rb->isKinematic_) b.body->setInterpolationWorldTransform(target);
      b.body->activate(true);
    }
  }
}

// Corrects stored contacts after centres of mass have moved. The work is skipped when no body has
// a shift waiting.
void PhysicsBackend::ApplyManifoldShifts() {
  bool any = false;
  for (Rigidbody* rb : bodies_) any = any || (rb && rb->backend_ && rb->backend_->hasManifoldShift);
  if (!any) return;
  auto shiftOf = [](const btCollisionObject* object) -> const Rigidbody::Backend* {
    const ObjectRecord* record = RecordOf(object);
    if (!record || record->kind != ObjectRecord::Kind::Body || !record->body->backend_) return nullptr;
    return record->body->backend_->hasManifoldShift ? record->body->backend_ : nullptr;
  };
  const int manifolds = dispatcher_->getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
    const Rigidbody::Backend* b0 = shiftOf(manifold->getBody0());
    const Rigidbody::Backend* b1 = shiftOf(manifold->getBody1());
    if (!b0 && !b1) continue;
    for (int i = 0; i < manifold->getNumContacts(); ++i) {
      btManifoldPoint& point = manifold->getContactPoint(i);
      // The local origin moved by the shift, so the same physical point now has coordinates
      // smaller by it: with a shift of 0.2 in y, -0.5 becomes -0.7.
      if (b0) point.m_localPointA -= bt::ToBt(b0->manifoldShift);
      if (b1) point.m_localPointB -= bt::ToBt(b1->manifoldShift);
    }
  }
  for (Rigidbody* rb : bodies_)
    if (rb && rb->backend_) {
      // Cleared only after the loop over the manifolds, since one body can take part in several of
      // them.
      rb->backend_->manifoldShift = Vector3::zero;
      rb->backend_->hasManifoldShift = false;
    }
}

// Marks the body and its colliders as in step with their transforms. It must follow the last
// transform write, because a later write above them in the hierarchy changes their stamps again.
void PhysicsBackend::RecordStamps(Rigidbody::Backend& b) {
  b.stamp = b.owner->transform()->HierarchyChangeStamp();
  auto record = [](Collider* collider) {
    if (collider->backend_) collider->backend_->stamp = collider->transform()->HierarchyChangeStamp();
  };
  for (Collider* c : b.shapes) record(c);
  for (Collider* c : b.triggers) record(c);
  for (WheelCollider* c : b.wheels) record(c);
}

// Copies simulated poses to the transforms. Bodies whose pose did not change are skipped, so
// resting objects do not get new stamps.
void PhysicsBackend::WriteBack() {
  std::vector<Rigidbody::Backend*>& moved = movedBodies_;
  moved.clear();
  for (Rigidbody* rb : bodies_) {
    if (!rb || !rb->backend_) continue;
    Rigidbody::Backend& b = *rb->backend_;
    const bt::Pose pose = ObjectPose(b);
    // Done before the comparison, so a body that has stopped ends up with equal poses and
    // interpolation holds it still.
    b.previousPose = b.currentPose;
    if (pose.position == b.currentPose.position && pose.rotation.x == b.currentPose.rotation.x &&
        pose.rotation.y == b.currentPose.rotation.y && pose.rotation.z == b.currentPose.rotation.z &&
        pose.rotation.w == b.currentPose.rotation.w)
      continue;
    b.currentPose = pose;
    moved.push_back(&b);
  }
  if (moved.empty()) return;
  // Parents first, so a body under another body lands where its own simulation put it.
  auto depth = [](const Rigidbody::Backend* b) { return b->depth; };
  StableSortByDepth(moved, depth);
  for (Rigidbody::Backend* b : moved)
    b->owner->transform()->SetPositionAndRotation(b->currentPose.position, b->currentPose.rotation);
  // A body below a moved one that did not move itself was carried along: put it back.
  const bool nested = std::any_of(bodies_.begin(), bodies_.end(), [](const Rigidbody* rb) {
    return rb && rb->backend_ && rb->backend_->depth > 0;
  });
  if (nested) {
    std::vector<Rigidbody::Backend*>& carried = carriedBodies_;
    carried.clear();
    for (Rigidbody* rb : bodies_) {
      // A root cannot be carried by a parent, and a body in moved has already been written in
      // parent-first order.
      if (!rb || !rb->backend_ || rb->backend_->depth == 0 ||
          std::find(moved.begin(), moved.end(), rb->backend_) != moved.end())
        continue;
      const Transform* t = rb->transform();
      if (std::any_of(moved.begin(), moved.end(), [&](const Rigidbody::Backend* m) { return t->IsChildOf(m->owner->transform()); }))
        carried.push_back(rb->backend_);
    }
    StableSortByDepth(carried, depth);
    for (Rigidbody::Backend* b : carried) {
      b->owner->transform()->SetPositionAndRotation(b->currentPose.position, b->currentPose.rotation);
      // Added so that the loop below records its stamps too; they changed when the parent moved
      // and again with this write.
      moved.push_back(b);
    }
  }
  // Runs after all writes, since moving a parent changes the stamps of everything beneath it.
  for (Rigidbody::Backend* b : moved) RecordStamps(*b);
}

// Writes display poses to the transforms between steps without touching the Bullet bodies. It
// records who is in step, writes parents before children, then renews the stamps.
void PhysicsBackend::ShowInterpolatedPoses() {
  const float step = Time::fixedDeltaTime();
  if (!(step > 0.0f)) return;
  // With time 1.05, fixed time 1.04 and a step of 0.02, ahead is 0.01 s and alpha is 0.5. The
  // clamp keeps the blend between the two known poses and limits extrapolation to one step.
  const float ahead = std::clamp(Time::time() - Time::fixedTime(), 0.0f, step);
  const float alpha = ahead / step;
  // What is in step with the physics before anything is written: a transform game code moved since
  // keeps the pose it was given (the next step teleports its body there).
  std::vector<ShownBody>& entries = shownBodies_;
  std::vector<Collider*>& inStep = shownColliders_;  // each entry's colliders in step as well
  entries.clear();
  inStep.clear();
  bool anyInterpolated = false;
  for (Rigidbody* rb : bodies_) {
    if (!rb || !rb->backend_) continue;
    Rigidbody::Backend& b = *rb->backend_;
    if (rb->transform()->HierarchyChangeStamp() != b.stamp) continue;
    anyInterpolated = anyInterpolated || rb->interpolation_ != RigidbodyInterpolation::None;
    // Stores positions in inStep, not pointers, because that vector can reallocate while it grows.
    ShownBody entry{&b, inStep.size(), 0};
    auto collect = [&](Collider* collider) {
      if (collider->backend_ && collider->backend_->stamp == collider->transform()->HierarchyChangeStamp())
        inStep.push_back(collider);
    };
    for (Collider* c : b.shapes) collect(c);
    for (Collider* c : b.triggers) collect(c);
    for (WheelCollider* c : b.wheels) collect(c);
    entry.endCollider = inStep.size();
    entries.push_back(entry);
  }
  if (!anyInterpolated) return;
  // Parents first; a body below a shown one is put back on its own pose, since moving the parent
  // carried it along.
  StableSortByDepth(entries, [](const ShownBody& e) { return e.body->depth; });
  std::vector<const Transform*>& moved = shownMoved_;
  moved.clear();
  for (const ShownBody& entry : entries) {
    Rigidbody::Backend& b = *entry.body;
    Rigidbody& rb = *b.owner;
    Transform* t = rb.transform();
    bt::Pose shown = b.currentPose;
    if (rb.interpolation_ == RigidbodyInterpolation::Interpolate) {
      // Blends the last two simulated poses, so the picture trails the physics by up to one step
      // but never overshoots it.
      shown = {Vector3::Lerp(b.previousPose.position, b.currentPose.position, alpha),
               Quaternion::Slerp(b.previousPose.rotation, b.currentPose.rotation, alpha)};
    } else if (rb.interpolation_ == RigidbodyInterpolation::Extrapolate) {
      const Vector3 w = bt::ToVec(b.body->getAngularVelocity());
      // Velocity of the object's origin, not of the centre of mass: on a spinning body the two
      // differ by the spin crossed with the offset between them.
      const Vector3 v = bt::ToVec(b.body->getVelocityInLocalPoint(
          bt::ToBt(b.currentPose.position) - b.body->getCenterOfMassPosition()));
      shown = {b.currentPose.position + v * ahead,
               Quaternion::AngleAxis(w.magnitude() * ahead * Mathf::Rad2Deg, w) * b.currentPose.rotation};
    } else if (std::none_of(moved.begin(), moved.end(), [&](const Transform* m) { return t->IsChildOf(m); })) {
      // A body without interpolation is left alone unless an ancestor was written. In that case it
      // falls through and gets currentPose back.
      continue;
    }
    t->SetPositionAndRotation(shown.position, shown.rotation);
    moved.push_back(t);
  }
  if (moved.empty()) return;
  for (const ShownBody& entry : entries) {
    // Stamps of everything under a written transform changed; what was in step stays so.
    entry.body->stamp = entry.body->owner->transform()->HierarchyChangeStamp();
    // Only colliders that were in step beforehand are renewed, so one moved by game code keeps its
    // differing stamp and is still noticed.
    for (size_t k = entry.firstCollider; k < entry.endCollider; ++k)
      inStep[k]->backend_->stamp = inStep[k]->transform()->HierarchyChangeStamp();
  }
}

}  // namespace mtb
