// The joint components' own members.
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/bullet/PhysicsBackend.h"

namespace mtb {
namespace {

// Validates joint settings and passes changes on to the physics backend. A setter stores an
// accepted value and calls Changed, which notifies the backend only while the joint has state
// there, so a joint can be set up before it is enabled. A refused value is logged, and the old one
// stays without a notification. Angles are in degrees.
bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Returns nothing, so the void setters can log and leave in a single return statement.
void Refuse(const Component& component, const char* what, const char* why) {
  Log::Error(std::string(what) + " on '" + component.gameObject()->name() + "' refused: " + why);
}

}  // namespace

// Only a joint that still has backend state is removed, and only if Find still yields a backend.
Joint::~Joint() {
  if (backend_)
    if (PhysicsBackend* backend = PhysicsBackend::Find()) backend->RemoveJoint(*this);
}

void Joint::OnEnable() { PhysicsBackend::Get().AddJoint(*this); }

void Joint::OnDisable() {
  if (PhysicsBackend* backend = PhysicsBackend::Find()) backend->RemoveJoint(*this);
}

void Joint::Changed() {
  if (backend_) PhysicsBackend::Get().JointChanged(*this);
}

// Null is accepted and stored like any other body.
void Joint::SetConnectedBody(Rigidbody* body) {
  connectedBody_ = body;
  Changed();
}

void Joint::SetAnchor(const Vector3& local) {
  if (!Finite(local)) return Refuse(*this, "Joint.anchor", "not a finite vector");
  anchor_ = local;
  Changed();
}

void Joint::SetAxis(const Vector3& local) {
  // 1e-12 is the squared length, so axes shorter than 1e-6 are refused: they give no dependable
  // direction. The axis is stored as given, not normalised; (0, 0, 2) stays (0, 0, 2).
  if (!Finite(local) || local.sqrMagnitude() < 1e-12f) return Refuse(*this, "Joint.axis", "needs a finite, non-zero axis");
  axis_ = local;
  Changed();
}

void Joint::SetAutoConfigureConnectedAnchor(bool automatic) {
  autoConfigureConnectedAnchor_ = automatic;
  Changed();
}

// Leaves autoConfigureConnectedAnchor_ as it is; the two settings are changed separately.
void Joint::SetConnectedAnchor(const Vector3& point) {
  if (!Finite(point)) return Refuse(*this, "Joint.connectedAnchor", "not a finite vector");
  connectedAnchor_ = point;
  Changed();
}

void Joint::SetBreakForce(float newtons) {
  // Infinity passes on purpose of the test: only NaN and negative values are refused. NaN needs
  // its own check because it is not below zero.
  if (std::isnan(newtons) || newtons < 0.0f) return Refuse(*this, "Joint.breakForce", "must not be negative");
  breakForce_ = newtons;
  Changed();
}

void Joint::SetBreakTorque(float newtonMetres) {
  if (std::isnan(newtonMetres) || newtonMetres < 0.0f) return Refuse(*this, "Joint.breakTorque", "must not be negative");
  breakTorque_ = newtonMetres;
  Changed();
}

void Joint::SetEnableCollision(bool enable) {
  enableCollision_ = enable;
  Changed();
}

void HingeJoint::SetUseLimits(bool use) {
  useLimits_ = use;
  Changed();
}

void HingeJoint::SetLimits(const JointLimits& limits) {
  // Written as a negated range so that NaN is refused too. Equal limits are allowed, such as 30 to
  // 30.
  if (!(limits.min >= -180.0f && limits.min <= limits.max && limits.max <= 180.0f))
    return Refuse(*this, "HingeJoint.limits", "need -180 <= min <= max <= 180 degrees");
  limits_ = limits;
  Changed();
}

void HingeJoint::SetUseMotor(bool use) {
  useMotor_ = use;
  Changed();
}

void HingeJoint::SetMotor(const JointMotor& motor) {
  // The speed may be negative, to drive the other way; the force may not.
  if (!std::isfinite(motor.targetVelocity) || !std::isfinite(motor.force) || motor.force < 0.0f)
    return Refuse(*this, "HingeJoint.motor", "needs a finite speed and a finite, non-negative force");
  motor_ = motor;
  Changed();
}

// Reads the angle from the backend on each call, and gives 0 when there is none.
float HingeJoint::angle() const {
  PhysicsBackend* backend = PhysicsBackend::Find();
  return backend ? backend->HingeAngle(*this) : 0.0f;
}

void CharacterJoint::SetSwingAxis(const Vector3& local) {
  if (!Finite(local) || local.sqrMagnitude() < 1e-12f)
    return Refuse(*this, "CharacterJoint.swingAxis", "needs a finite, non-zero axis");
  swingAxis_ = local;
  Changed();
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit) {
  // The low limit stays at or below zero and the high one at or above it, so the twist range
  // always contains zero and the two can be set in either order. For example, -20 and 70 pass.
  if (!(limit.limit >= -180.0f && limit.limit <= 0.0f))
    return Refuse(*this, "CharacterJoint.lowTwistLimit", "must lie within -180…0 degrees");
  lowTwistLimit_ = limit;
  Changed();
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit) {
  if (!(limit.limit >= 0.0f && limit.limit <= 180.0f))
    return Refuse(*this, "CharacterJoint.highTwistLimit", "must lie within 0…180 degrees");
  highTwistLimit_ = limit;
  Changed();
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit) {
  // One non-negative angle instead of a low and high pair. Only the limit member is checked; the
  // rest of the struct is stored as given.
  if (!(limit.limit >= 0.0f && limit.limit <= 180.0f))
    return Refuse(*this, "CharacterJoint.swing1Limit", "must lie within 0…180 degrees");
  swing1Limit_ = limit;
  Changed();
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit) {
  if (!(limit.limit >= 0.0f && limit.limit <= 180.0f))
    return Refuse(*this, "CharacterJoint.swing2Limit", "must lie within 0…180 degrees");
  swing2Limit_ = limit;
  Changed();
}

}  // namespace mtb
