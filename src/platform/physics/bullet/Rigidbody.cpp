// The rigid body component's own members.
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/bullet/PhysicsBackend.h"

namespace mtb {
namespace {

// Vector setters test their argument here before storing it, because one NaN or infinity in a
// body's state would spread through the arithmetic that uses it.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Returns void so that a setter can write "return Refuse(...)" and leave in one statement; the
// refused value is logged and the old one stays.
void Refuse(const Component& component, const char* what, const char* why) {
  Log::Error(std::string("Rigidbody.") + what + " on '" + component.gameObject()->name() + "' refused: " + why);
}

}  // namespace

// Find() may give null, so a body that outlives the backend is destroyed without touching it; with
// backend_ null there is nothing to take out.
Rigidbody::~Rigidbody() {
  if (backend_)
    if (PhysicsBackend* backend = PhysicsBackend::Find()) backend->RemoveBody(*this);
}

// backend_ decides how the other methods work: while it is set they go to the Bullet body, and
// while it is null they fall back on the stored fields and the transform.
void Rigidbody::OnEnable() { PhysicsBackend::Get().AddBody(*this); }

void Rigidbody::OnDisable() {
  if (PhysicsBackend* backend = PhysicsBackend::Find()) backend->RemoveBody(*this);
}

void Rigidbody::SetMass(float kilograms) {
  // Zero is refused as well as negatives: Bullet treats a body of mass 0 as static, and AddForce
  // divides by mass_.
  if (!std::isfinite(kilograms) || !(kilograms > 0.0f)) return Refuse(*this, "mass", "must be positive and finite");
  mass_ = kilograms;
  if (backend_) PhysicsBackend::Get().MassOrInertiaSet(*this);
}

void Rigidbody::SetDrag(float perSecond) {
  if (!std::isfinite(perSecond) || perSecond < 0.0f) return Refuse(*this, "drag", "must be finite and not negative");
  drag_ = perSecond;
}

void Rigidbody::SetAngularDrag(float perSecond) {
  if (!std::isfinite(perSecond) || perSecond < 0.0f)
    return Refuse(*this, "angularDrag", "must be finite and not negative");
  angularDrag_ = perSecond;
}

void Rigidbody::SetMaxAngularVelocity(float radiansPerSecond) {
  // Infinity passes here, unlike in the drag setters, so it can stand for no limit; NaN has to be
  // refused by name because the comparison with zero would let it through.
  if (std::isnan(radiansPerSecond) || radiansPerSecond < 0.0f)
    return Refuse(*this, "maxAngularVelocity", "must not be negative");
  maxAngularVelocity_ = radiansPerSecond;
}

void Rigidbody::SetUseGravity(bool use) {
  // Setting the value it already has returns before the backend is called, so repeated assignments
  // cost nothing. SetIsKinematic and SetConstraints do the same.
  if (use == useGravity_) return;
  useGravity_ = use;
  if (backend_) PhysicsBackend::Get().BodyKindChanged(*this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  // The field changes before the backend is told, so the backend reads the new kind from this
  // object. While it is true, AddForce, AddTorque and Sleep do nothing.
  isKinematic_ = kinematic;
  if (backend_) PhysicsBackend::Get().BodyKindChanged(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  if (constraints == constraints_) return;
  constraints_ = constraints;
  if (backend_) PhysicsBackend::Get().BodyKindChanged(*this);
}

void Rigidbody::SetInterpolation(RigidbodyInterpolation interpolation) { interpolation_ = interpolation; }

void Rigidbody::SetSleepThreshold(float energy) {
  if (!std::isfinite(energy) || energy < 0.0f) return Refuse(*this, "sleepThreshold", "must be finite and not negative");
  sleepThreshold_ = energy;
  if (backend_) PhysicsBackend::Get().BodyKindChanged(*this);
}

Vector3 Rigidbody::velocity() const {
  // The simulation changes the body's velocity by itself, so the body is asked while there is one;
  // velocity_ holds the last value set, which may be long out of date.
  return backend_ ? bt::ToVec(backend_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& metresPerSecond) {
  if (!Finite(metresPerSecond)) return Refuse(*this, "velocity", "not a finite vector");
  velocity_ = metresPerSecond;
  if (!backend_) return;
  backend_->body->setLinearVelocity(bt::ToBt(metresPerSecond));
  // Bullet does not move a sleeping body, so a new speed has to wake it. A zero velocity does not,
  // which lets a caller stop a resting body without disturbing its sleep.
  if (metresPerSecond != Vector3::zero) backend_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  return backend_ ? bt::ToVec(backend_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& radiansPerSecond) {
  if (!Finite(radiansPerSecond)) return Refuse(*this, "angularVelocity", "not a finite vector");
  angularVelocity_ = radiansPerSecond;
  if (!backend_) return;
  backend_->body->setAngularVelocity(bt::ToBt(radiansPerSecond));
  if (radiansPerSecond != Vector3::zero) backend_->body->activate(true);
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  // Speed of the centre of mass plus spin cross arm. A body spinning at (0, 2, 0) rad/s without
  // moving gives a point 1 m along +X of its centre the velocity (0, 0, -2).
  return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& localPoint) const {
  return GetPointVelocity(transform()->TransformPoint(localPoint));
}

Vector3 Rigidbody::centerOfMass() const {
  // EnsureMassProperties takes a mutable Rigidbody, hence the const_cast: this getter lets the
  // backend bring the mass fields up to date before one is read.
  if (backend_) PhysicsBackend::Get().EnsureMassProperties(const_cast<Rigidbody&>(*this));
  return centerOfMass_;
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
  if (!Finite(local)) return Refuse(*this, "centerOfMass", "not a finite vector");
  centerOfMass_ = local;
  // Marks the centre as chosen by the caller rather than worked out from the body.
  // ResetCenterOfMass clears the mark but leaves the number, which is still what centerOfMass()
  // returns without a body.
  centerOfMassSet_ = true;
  if (backend_) PhysicsBackend::Get().MoveCenterOfMass(*this, local);
}

void Rigidbody::ResetCenterOfMass() {
  centerOfMassSet_ = false;
  if (backend_) PhysicsBackend::Get().BodyMassChanged(*this);
}

Vector3 Rigidbody::worldCenterOfMass() const {
  // Without a body the stored local centre is placed by the transform; with one, Bullet's own
  // centre is used, after the mass properties have been brought up to date.
  if (!backend_) return transform()->TransformPoint(centerOfMass_);
  PhysicsBackend::Get().EnsureMassProperties(const_cast<Rigidbody&>(*this));
  return bt::ToVec(backend_->body->getCenterOfMassPosition());
}

Vector3 Rigidbody::inertiaTensor() const {
  if (backend_) PhysicsBackend::Get().EnsureMassProperties(const_cast<Rigidbody&>(*this));
  return inertiaTensor_;
}

void Rigidbody::SetInertiaTensor(const Vector3& kilogramSquareMetres) {
  const Vector3& v = kilogramSquareMetres;
  // Each axis must be above zero, since turning a torque into spin uses the inverse of the inertia
  // and zero has none.
  if (!Finite(v) || !(v.x > 0.0f) || !(v.y > 0.0f) || !(v.z > 0.0f))
    return Refuse(*this, "inertiaTensor", "components must be positive and finite");
  inertiaTensor_ = v;
  inertiaTensorSet_ = true;
  if (backend_) PhysicsBackend::Get().MassOrInertiaSet(*this);
}

void Rigidbody::ResetInertiaTensor() {
  inertiaTensorSet_ = false;
  if (backend_) PhysicsBackend::Get().BodyMassChanged(*this);
}

Vector3 Rigidbody::position() const {
  if (!backend_) return transform()->position();
  return PhysicsBackend::Get().BodyPose(*this).position;
}

void Rigidbody::SetPosition(const Vector3& world) {
  if (!Finite(world)) return Refuse(*this, "position", "not a finite vector");
  if (!backend_) {
    transform()->SetPosition(world);
    return;
  }
  PhysicsBackend& backend = PhysicsBackend::Get();
  // The current pose is read first and one half replaced, so moving the body keeps its rotation;
  // SetRotation keeps the position the same way.
  bt::Pose pose = backend.BodyPose(*this);
  pose.position = world;
  backend.PlaceBody(*this, pose);
}

Quaternion Rigidbody::rotation() const {
  if (!backend_) return transform()->rotation();
  return PhysicsBackend::Get().BodyPose(*this).rotation;
}

void Rigidbody::SetRotation(const Quaternion& world) {
  if (!std::isfinite(world.x) || !std::isfinite(world.y) || !std::isfinite(world.z) || !std::isfinite(world.w))
    return Refuse(*this, "rotation", "not a finite rotation");
  if (!backend_) {
    transform()->SetRotation(world);
    return;
  }
  PhysicsBackend& backend = PhysicsBackend::Get();
  bt::Pose pose = backend.BodyPose(*this);
  // Unit length keeps the pose a pure rotation: (0, 0, 0, 2) becomes (0, 0, 0, 1).
  pose.rotation = world.normalized();
  backend.PlaceBody(*this, pose);
}

void Rigidbody::MovePosition(const Vector3& world) {
  if (!Finite(world)) return Refuse(*this, "MovePosition", "not a finite vector");
  if (!backend_) {
    transform()->SetPosition(world);
    return;
  }
  // With a body this records a target and raises a flag; the pose does not change within the call,
  // unlike with SetPosition. A second call before the flag is consumed replaces the first target.
  backend_->movePosition = world;
  backend_->movePositionPending = true;
}

void Rigidbody::MoveRotation(const Quaternion& world) {
  if (!std::isfinite(world.x) || !std::isfinite(world.y) || !std::isfinite(world.z) || !std::isfinite(world.w))
    return Refuse(*this, "MoveRotation", "not a finite rotation");
  if (!backend_) {
    transform()->SetRotation(world);
    return;
  }
  backend_->moveRotation = world;
  // Separate from movePositionPending, so a rotation can be requested without a position and the
  // other way round.
  backend_->moveRotationPending = true;
}

// Force and Acceleration go into Bullet's force accumulator, Impulse and VelocityChange into a
// pending velocity change. For a 2 kg body and a value of 10 along one axis, Force gives 5 m/s²,
// Acceleration 10 m/s², Impulse 5 m/s and VelocityChange 10 m/s. Without a body, or on a kinematic
// one, the call is dropped without a message.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (!Finite(force)) return Refuse(*this, "AddForce", "not a finite vector");
  if (!backend_ || isKinematic_) return;
  btRigidBody& body = *backend_->body;
  switch (mode) {
    case ForceMode::Force: body.applyCentralForce(bt::ToBt(force)); break;
    case ForceMode::Acceleration: body.applyCentralForce(bt::ToBt(force * mass_)); break;
    case ForceMode::Impulse: backend_->pendingVelocityChange += force / mass_; break;
    case ForceMode::VelocityChange: backend_->pendingVelocityChange += force; break;
  }
  // Runs for a zero vector too, so any accepted call wakes the body.
  body.activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& localForce, ForceMode mode) {
  AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (!Finite(torque)) return Refuse(*this, "AddTorque", "not a finite vector");
  if (!backend_ || isKinematic_) return;
  btRigidBody& body = *backend_->body;
  switch (mode) {
    case ForceMode::Force: body.applyTorque(bt::ToBt(torque)); break;
    // Turned straight into a change of spin over one fixed step, which leaves the inertia out: 10
    // rad/s² with a step of 0.02 s adds 0.2 rad/s.
    case ForceMode::Acceleration: backend_->pendingAngularVelocityChange += torque * Time::fixedDeltaTime(); break;
    case ForceMode::Impulse:
      // The inverse inertia in world axes turns an angular impulse into a change of spin, so the
      // same impulse turns the body less about an axis with more inertia.
      backend_->pendingAngularVelocityChange += bt::ToVec(body.getInvInertiaTensorWorld() * bt::ToBt(torque));
      break;
    case ForceMode::VelocityChange: backend_->pendingAngularVelocityChange += torque; break;
  }
  body.activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& localTorque, ForceMode mode) {
  AddTorque(rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
  if (!Finite(force) || !Finite(worldPoint)) return Refuse(*this, "AddForceAtPosition", "not a finite vector");
  if (!backend_ || isKinematic_) return;
  const Vector3 arm = worldPoint - worldCenterOfMass();
  // The modes that ignore mass are multiplied by it here, so that the push and the turn below
  // start from one real force or impulse. With 2 kg, a VelocityChange of 3 becomes an impulse of
  // 6, which AddForce divides back to 3.
  const Vector3 scaled = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange ? force * mass_ : force;
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
    // applyForce expects the arm from the centre of mass, not a world point, and adds both the
    // push and the torque.
    backend_->body->applyForce(bt::ToBt(scaled), bt::ToBt(arm));
    backend_->body->activate(true);
    return;
  }
  // Impulses are split into a linear and an angular part so that they join the same pending
  // changes as direct AddForce and AddTorque calls.
  AddForce(scaled, ForceMode::Impulse);
  AddTorque(Vector3::Cross(arm, scaled), ForceMode::Impulse);
}

bool Rigidbody::IsSleeping() const {
  // A kinematic body, or a component without a body, reports awake.
  return backend_ && !isKinematic_ && backend_->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  if (!backend_ || isKinematic_) return;
  // Speeds are cleared before the state changes, so the body does not carry on with its old motion
  // when it wakes.
  backend_->body->setLinearVelocity(btVector3(0, 0, 0));
  backend_->body->setAngularVelocity(btVector3(0, 0, 0));
  backend_->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (backend_) backend_->body->activate(true);
}

}  // namespace mtb
