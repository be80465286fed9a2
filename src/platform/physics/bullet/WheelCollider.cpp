// The wheel collider component's own members.
#include "platform/physics/WheelCollider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/bullet/PhysicsBackend.h"

namespace mtb {
namespace {

// Logs why a value was turned down; the setters then return with the previous value still in
// place.
bool Refuse(const Component& component, const char* what, const char* why) {
  Log::Error(std::string("WheelCollider.") + what + " on '" + component.gameObject()->name() + "' refused: " + why);
  return false;
}

// Checks the five numbers of a curve together, so a curve is stored whole or not at all. Zero is
// accepted for each of them.
bool ValidCurve(const WheelFrictionCurve& c) {
  for (float v : {c.extremumSlip, c.extremumValue, c.asymptoteSlip, c.asymptoteValue, c.stiffness})
    if (!std::isfinite(v) || v < 0.0f) return false;
  return true;
}

}  // namespace

WheelCollider::~WheelCollider() {
  // Leave the world while this is still a whole wheel.
  if (PhysicsBackend* backend = PhysicsBackend::Find()) backend->RemoveCollider(*this);
}

void WheelCollider::SetRadius(float metres) {
  // Zero is refused too, as a wheel needs a real size; SetMass has the same rule.
  if (!std::isfinite(metres) || !(metres > 0.0f)) {
    Refuse(*this, "radius", "must be positive");
    return;
  }
  radius_ = metres;
}

void WheelCollider::SetMass(float kilograms) {
  if (!std::isfinite(kilograms) || !(kilograms > 0.0f)) {
    Refuse(*this, "mass", "must be positive");
    return;
  }
  mass_ = kilograms;
}

void WheelCollider::SetWheelDampingRate(float rate) {
  if (!std::isfinite(rate) || rate < 0.0f) {
    Refuse(*this, "wheelDampingRate", "must be finite and not negative");
    return;
  }
  wheelDampingRate_ = rate;
}

void WheelCollider::SetSuspensionDistance(float metres) {
  if (!std::isfinite(metres) || metres < 0.0f) {
    Refuse(*this, "suspensionDistance", "must be finite and not negative");
    return;
  }
  suspensionDistance_ = metres;
  // Off the ground the wheel hangs at full travel, so the drawn distance follows at once: going
  // from 0.2 to 0.3 lowers it by 0.1 m in GetWorldPose. On the ground the current distance is
  // kept.
  if (!grounded_) centerDistance_ = metres;
}

void WheelCollider::SetForceAppPointDistance(float metres) {
  // Either sign is accepted, unlike for the suspension distance.
  if (!std::isfinite(metres)) {
    Refuse(*this, "forceAppPointDistance", "must be finite");
    return;
  }
  forceAppPointDistance_ = metres;
}

void WheelCollider::SetCenter(const Vector3& local) {
  if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z)) {
    Refuse(*this, "center", "must be a finite vector");
    return;
  }
  center_ = local;
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring) {
  // targetPosition has to be finite but may be negative; the sign rule covers spring and damper.
  if (!std::isfinite(spring.spring) || !std::isfinite(spring.damper) || !std::isfinite(spring.targetPosition) ||
      spring.spring < 0.0f || spring.damper < 0.0f) {
    Refuse(*this, "suspensionSpring", "spring and damper must be finite and not negative");
    return;
  }
  suspensionSpring_ = spring;
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve) {
  if (!ValidCurve(curve)) {
    Refuse(*this, "forwardFriction", "every value must be finite and not negative");
    return;
  }
  forwardFriction_ = curve;
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve) {
  if (!ValidCurve(curve)) {
    Refuse(*this, "sidewaysFriction", "every value must be finite and not negative");
    return;
  }
  sidewaysFriction_ = curve;
}

void WheelCollider::SetMotorTorque(float newtonMetres) {
  // Negative torque is valid and drives the wheel the other way.
  if (!std::isfinite(newtonMetres)) {
    Refuse(*this, "motorTorque", "must be finite");
    return;
  }
  motorTorque_ = newtonMetres;
}

void WheelCollider::SetBrakeTorque(float newtonMetres) {
  if (!std::isfinite(newtonMetres)) {
    Refuse(*this, "brakeTorque", "must be finite");
    return;
  }
  // A finite negative brake is taken as no brake instead of being refused: -50 is stored as 0.
  // Negative infinity never gets here, because the check above turns it down.
  brakeTorque_ = newtonMetres < 0.0f ? 0.0f : newtonMetres;
}

void WheelCollider::SetSteerAngle(float degrees) {
  if (!std::isfinite(degrees)) {
    Refuse(*this, "steerAngle", "must be finite");
    return;
  }
  // Kept as given, without wrapping or a limit: 370 stays 370.
  steerAngle_ = degrees;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
  // In the air hit is left untouched, so callers must look at the result before reading it. On the
  // ground they get a copy of the stored contact.
  if (!grounded_) return false;
  hit = hit_;
  return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
  const Transform* t = transform();
  const Quaternion frame = t->rotation();
  // The centre drops along the object's own down axis, so it tilts with the vehicle. With no
  // rotation, a zero center_, the object at height 1 and a distance of 0.2, the wheel is at height
  // 0.8. The transform's scale is not applied.
  position = t->position() + frame * (center_ + Vector3::down * centerDistance_);
  // Read from right to left: the wheel spins about its axle, is then steered about up, and last
  // takes the object's rotation. Swapping spin and steer would make the steering axis roll with
  // the wheel.
  rotation = frame * Quaternion::AngleAxis(steerAngle_, Vector3::up) * Quaternion::AngleAxis(spinAngle_, Vector3::right);
}

}  // namespace mtb
