// Joints between bodies: fixed, hinge and cone-twist constraints.
#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/bullet/PhysicsBackend.h"

namespace mtb {
namespace {

// A frame whose first axis is `primary` and whose third axis is as close to `secondary` as
// possible (Bullet's cone twist twists about x and swings about z and y).
btMatrix3x3 Basis(const Vector3& primary, const Vector3& secondary) {
  // A secondary direction parallel to the primary leaves nothing after projection, so z falls back
  // to world up, or to world right when x is itself nearly vertical. For x = (0, 1, 0) that gives
  // z = (1, 0, 0) and y = (0, 0, 1).
  Vector3 x = primary.normalized();
  Vector3 z = Vector3::ProjectOnPlane(secondary, x).normalized();
  if (z == Vector3::zero) z = Vector3::ProjectOnPlane(std::fabs(x.y) < 0.9f ? Vector3::up : Vector3::right, x).normalized();
  const Vector3 y = Vector3::Cross(z, x);
  // The constructor takes rows, so listing the vectors component by component makes them the
  // columns.
  return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

float Radians(float degrees) { return degrees * Mathf::Deg2Rad; }

}  // namespace

// Only registers the joint; the constraint is left to a later flush, when both bodies can be in
// the world. A repeated call does nothing.
void PhysicsBackend::AddJoint(Joint& joint) {
  if (joint.backend_) return;
  joint.backend_ = new Joint::Backend(joint);
  joints_.push_back(&joint);
  needsFlush_ = true;
}

// Drops the constraint while the backend still exists, then clears the slot instead of erasing it,
// so loops over joints_ must skip null.
void PhysicsBackend::RemoveJoint(Joint& joint) {
  if (!joint.backend_) return;
  DropJoint(joint);
  auto it = std::find(joints_.begin(), joints_.end(), &joint);
  if (it != joints_.end()) *it = nullptr;
  needsCompact_ = true;
  delete joint.backend_;
  joint.backend_ = nullptr;
}

// The existing constraint keeps working until BuildJoint replaces it.
void PhysicsBackend::JointChanged(Joint& joint) {
  if (!joint.backend_) return;
  joint.backend_->dirty = true;
  needsFlush_ = true;
}

// Takes the constraint out of the world and unlinks the joint from both bodies. It can be called
// with no constraint built, and leaves the joint dirty so that it can be built again.
void PhysicsBackend::DropJoint(Joint& joint) {
  Joint::Backend& j = *joint.backend_;
  if (j.constraint) {
    // Before the reset, because the world holds a raw pointer to the constraint.
    world_->removeConstraint(j.constraint.get());
    j.constraint.reset();
  }
  for (Rigidbody* body : {j.bodyA, j.bodyB}) {
    if (!body || !body->backend_) continue;
    auto& list = body->backend_->joints;
    list.erase(std::remove(list.begin(), list.end(), &joint), list.end());
  }
  j.bodyA = j.bodyB = nullptr;
  j.dirty = true;
}

// Builds the constraint from the joint's settings and the current poses. Both sides get a frame in
// world space first, which is then expressed relative to each Bullet body.
void PhysicsBackend::BuildJoint(Joint& joint) {
  DropJoint(joint);
  Joint::Backend& j = *joint.backend_;
  // Must follow DropJoint, which sets the flag.
  j.dirty = false;
  Rigidbody* a = joint.GetComponent<Rigidbody>();
  Rigidbody* b = joint.connectedBody_.Get();
  if (!a || !a->backend_) return;  // built once the body is in the world
  if (b && !b->backend_) return;
  if (a == b) {
    Log::Error("Joint on '" + joint.gameObject()->name() + "' is connected to its own body; it does nothing");
    return;
  }
  const Transform* ta = a->transform();
  // With the body at (0, 2, 0) and an anchor of (0, 1, 0), the world anchor is (0, 3, 0). If the
  // other body is at (0, 5, 0), the automatic connected anchor is (0, -2, 0), which leads back to
  // the same point, so the joint starts without any pull.
  const Vector3 anchor = ta->TransformPoint(joint.anchor_);
  if (joint.autoConfigureConnectedAnchor_)
    joint.connectedAnchor_ = b ? b->transform()->InverseTransformPoint(anchor) : anchor;
  // Without a connected body, the connected anchor is already a world position.
  const Vector3 connectedAnchor = b ? b->transform()->TransformPoint(joint.connectedAnchor_) : joint.connectedAnchor_;

  btMatrix3x3 basis;
  switch (joint.kind()) {
    case Joint::Kind::Fixed:
      basis = btMatrix3x3(bt::ToBt(ta->rotation()));
      break;
    case Joint::Kind::Hinge: {
      // Bullet's hinge turns about the frame's z axis.
      const btMatrix3x3 frame = Basis(ta->TransformDirection(joint.axis_), ta->TransformDirection(Vector3::up));
      // Moves the columns round so that the joint's axis, first in the frame, comes third. A
      // cyclic shift keeps the frame right-handed; swapping two columns would mirror it.
      basis = btMatrix3x3(frame.getColumn(1).x(), frame.getColumn(2).x(), frame.getColumn(0).x(),
                          frame.getColumn(1).y(), frame.getColumn(2).y(), frame.getColumn(0).y(),
                          frame.getColumn(1).z(), frame.getColumn(2).z(), frame.getColumn(0).z());
      break;
    }
    case Joint::Kind::Character: {
      const auto& character = static_cast<const CharacterJoint&>(joint);
      basis = Basis(ta->TransformDirection(joint.axis_), ta->TransformDirection(character.swingAxis()));
      break;
    }
  }
  btRigidBody& bodyA = *a->backend_->body;
  // A joint with no connected body is held by Bullet's shared fixed body, so the world takes the
  // place of body B.
  btRigidBody& bodyB = b ? *b->backend_->body : btTypedConstraint::getFixedBody();
  btTransform worldA(basis, bt::ToBt(anchor));
  if (joint.kind() == Joint::Kind::Character) {
    // Bullet limits the twist symmetrically about the frames' rest: turn this body's frame to the
    // middle of the twist range, so the range [low, high] becomes ± half its width.
    const auto& character = static_cast<const CharacterJoint&>(joint);
    // Limits of -20 and 70 degrees have their middle at 25; the limit set below is then 45 either
    // way.
    const float middle = 0.5f * (character.lowTwistLimit().limit + character.highTwistLimit().limit);
    worldA.setBasis(basis * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), -Radians(middle))));
  }
  const btTransform worldB(basis, bt::ToBt(connectedAnchor));
  // Measured from the Bullet transform, whose origin is the centre of mass, and not from the
  // object's transform.
  const btTransform frameA = bodyA.getWorldTransform().inverse() * worldA;
  const btTransform frameB = b ? bodyB.getWorldTransform().inverse() * worldB : worldB;

  switch (joint.kind()) {
    case Joint::Kind::Fixed:
      j.constraint = std::make_unique<btFixedConstraint>(bodyA, bodyB, frameA, frameB);
      break;
    case Joint::Kind::Hinge: {
      const auto& hinge = static_cast<const HingeJoint&>(joint);
      auto constraint = std::make_unique<btHingeConstraint>(bodyA, bodyB, frameA, frameB);
      if (hinge.useLimits())
        constraint->setLimit(Radians(hinge.limits().min), Radians(hinge.limits().max), 0.9f, 0.3f,
                             1.0f - std::clamp(hinge.limits().bounciness, 0.0f, 1.0f) * 0.5f);
      if (hinge.useMotor())
        constraint->enableAngularMotor(true, Radians(hinge.motor().targetVelocity),
                                       std::max(0.0f, hinge.motor().force) * Time::fixedDeltaTime());
      j.constraint = std::move(constraint);
      break;
    }
    case Joint::Kind::Character: {
      const auto& character = static_cast<const CharacterJoint&>(joint);
      auto constraint = std::make_unique<btConeTwistConstraint>(bodyA, bodyB, frameA, frameB);
      const float twist = 0.5f * (character.highTwistLimit().limit - character.lowTwistLimit().limit);
      // Each limit is at least 0.1 degrees, so a zero or inverted range still gives Bullet a
      // positive span.
      constraint->setLimit(Radians(std::max(character.swing1Limit().limit, 0.1f)),
                           Radians(std::max(character.swing2Limit().limit, 0.1f)), Radians(std::max(twist, 0.1f)));
      j.constraint = std::move(constraint);
      break;
    }
  }
  // Bullet has a single breaking threshold, so the smaller of force and torque decides. A force of
  // 500 and a torque of 200 at a step of 0.02 break at an impulse of 4. If both are infinite, no
  // threshold is set.
  const float breakAt = std::min(joint.breakForce_, joint.breakTorque_);
  if (std::isfinite(breakAt)) j.constraint->setBreakingImpulseThreshold(breakAt * Time::fixedDeltaTime());
  // The second argument turns off collisions between the two linked bodies.
  world_->addConstraint(j.constraint.get(), !joint.enableCollision_);
  j.bodyA = a;
  j.bodyB = b;
  a->backend_->joints.push_back(&joint);
  if (b) b->backend_->joints.push_back(&joint);
}

// Joint frames are measured from a body's centre of mass. When that centre moves by delta, taking
// delta off the frame keeps the anchor where it was: a frame at (0, 1, 0) with delta (0, 0.25, 0)
// becomes (0, 0.75, 0). Only the side that belongs to this body changes.
void PhysicsBackend::ShiftJointFrames(Joint& joint, const Rigidbody& body, const Vector3& delta) {
  Joint::Backend& j = *joint.backend_;
  if (!j.constraint) return;
  auto shift = [&](auto& constraint) {
    btTransform a = constraint.getFrameOffsetA();
    btTransform b = constraint.getFrameOffsetB();
    if (j.bodyA == &body) a.setOrigin(a.getOrigin() - bt::ToBt(delta));
    if (j.bodyB == &body) b.setOrigin(b.getOrigin() - bt::ToBt(delta));
    constraint.setFrames(a, b);
  };
  // The cast is needed because Bullet's common constraint base has no frame accessors.
  switch (joint.kind()) {
    case Joint::Kind::Fixed: shift(static_cast<btFixedConstraint&>(*j.constraint)); break;
    case Joint::Kind::Hinge: shift(static_cast<btHingeConstraint&>(*j.constraint)); break;
    case Joint::Kind::Character: shift(static_cast<btConeTwistConstraint&>(*j.constraint)); break;
  }
}

// Bullet disables a constraint whose impulse passes its threshold, and that is the sign looked for
// here. The broken flag keeps a joint that is still listed from being destroyed twice.
void PhysicsBackend::BreakJoints() {
  for (Joint* joint : joints_) {
    if (!joint || !joint->backend_ || !joint->backend_->constraint || joint->backend_->broken) continue;
    if (joint->backend_->constraint->isEnabled()) continue;
    joint->backend_->broken = true;
    Object::Destroy(joint);
  }
}

// In degrees. Zero also stands for a joint that is not a hinge or has no constraint yet.
float PhysicsBackend::HingeAngle(const Joint& joint) const {
  if (!joint.backend_ || !joint.backend_->constraint || joint.kind() != Joint::Kind::Hinge) return 0.0f;
  return static_cast<btHingeConstraint*>(joint.backend_->constraint.get())->getHingeAngle() * Mathf::Rad2Deg;
}

}  // namespace mtb
