#pragma once
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collider.h"
#include "platform/physics/JointSpring.h"
#include "platform/physics/WheelFrictionCurve.h"
#include "platform/physics/WheelHit.h"

namespace mtb {

// A ray-cast wheel on the body its object belongs to (normally a child object of the body).
//
// Every step the suspension ray starts at the wheel centre (the object's position plus center) and
// runs along the object's local down axis for suspensionDistance + radius. It ignores the wheel's
// own body, triggers, colliders excluded by Physics::IgnoreCollision with this wheel and layers the
// layer collision matrix separates from the wheel's layer.
//
// Suspension: the wheel centre travels from the ray origin (fully compressed) down to
// suspensionDistance below it (fully extended). The spring pushes with
//   sprungMass × g + spring × (compression − targetPosition × suspensionDistance) + damper × rate
// so under its share of the body's weight each wheel rests at targetPosition. sprungMass is the
// share of the body's mass this wheel carries, found from where the wheels sit around the centre
// of mass. Stiff springs stay stable: the spring and damper are integrated implicitly.
//
// Tyre: forwardFriction and sidewaysFriction give a friction coefficient for the current slip (see
// WheelHit); times the suspension force it caps the force the tyre can pass to the ground along and
// across the rolling direction. Within that cap the tyre force is whatever stops the slip, solved
// together with the wheel's spin (motor torque drives it, brake torque holds it, the ground turns
// it) and the body's response, so a rolling wheel settles at rpm = ground speed / circumference.
// Suspension and tyre forces act forceAppPointDistance above the bottom of the wheel along the
// suspension axis.
class WheelCollider final : public Collider {
 public:
  WheelCollider() : Collider(Kind::Wheel) {}
  ~WheelCollider() override;

  float radius() const { return radius_; }
  void SetRadius(float metres);  // positive and finite, else refused with an error
  // Mass of the wheel itself, kg: gives the wheel's spin inertia (a disc, mass × radius² / 2).
  float mass() const { return mass_; }
  void SetMass(float kilograms);
  // Damping of the wheel's spin, N·m per rad/s.
  float wheelDampingRate() const { return wheelDampingRate_; }
  void SetWheelDampingRate(float rate);
  float suspensionDistance() const { return suspensionDistance_; }
  void SetSuspensionDistance(float metres);  // 0 or more
  float forceAppPointDistance() const { return forceAppPointDistance_; }
  void SetForceAppPointDistance(float metres);
  // Wheel centre offset along the object's axes, metres (the object's scale does not apply).
  const Vector3& center() const { return center_; }
  void SetCenter(const Vector3& local);
  const JointSpring& suspensionSpring() const { return suspensionSpring_; }
  void SetSuspensionSpring(const JointSpring& spring);
  const WheelFrictionCurve& forwardFriction() const { return forwardFriction_; }
  void SetForwardFriction(const WheelFrictionCurve& curve);
  const WheelFrictionCurve& sidewaysFriction() const { return sidewaysFriction_; }
  void SetSidewaysFriction(const WheelFrictionCurve& curve);

  // N·m on the axle; positive drives forward.
  float motorTorque() const { return motorTorque_; }
  void SetMotorTorque(float newtonMetres);
  // N·m holding the wheel's spin; 0 or more.
  float brakeTorque() const { return brakeTorque_; }
  void SetBrakeTorque(float newtonMetres);
  // Degrees about the object's up axis; positive turns the wheel to the right.
  float steerAngle() const { return steerAngle_; }
  void SetSteerAngle(float degrees);

  // Spin in revolutions per minute; positive when rolling forward.
  float rpm() const { return rpm_; }
  bool isGrounded() const { return grounded_; }
  float sprungMass() const { return sprungMass_; }
  // The contact of the last step; false (hit untouched) when the wheel is in the air.
  bool GetGroundHit(WheelHit& hit) const;
  // Wheel centre at its current suspension travel and its rotation (steer and spin included),
  // relative to the object's current transform, so visuals placed with it stay on the object.
  void GetWorldPose(Vector3& position, Quaternion& rotation) const;

 private:
  friend class PhysicsBackend;

  float radius_ = 0.5f;
  float mass_ = 20.0f;
  float wheelDampingRate_ = 0.25f;
  float suspensionDistance_ = 0.3f;
  float forceAppPointDistance_ = 0.0f;
  Vector3 center_ = Vector3::zero;
  JointSpring suspensionSpring_{35000.0f, 4500.0f, 0.5f};
  WheelFrictionCurve forwardFriction_ = WheelFrictionCurve::DefaultForward();
  WheelFrictionCurve sidewaysFriction_ = WheelFrictionCurve::DefaultSideways();
  float motorTorque_ = 0.0f;
  float brakeTorque_ = 0.0f;
  float steerAngle_ = 0.0f;

  // Simulation state, written by the physics step.
  float angularVelocity_ = 0.0f;  // rad/s, positive rolling forward
  float rpm_ = 0.0f;
  float spinAngle_ = 0.0f;        // degrees about the axle, kept in [0, 360)
  float centerDistance_ = 0.0f;   // metres from the ray origin down to the wheel centre
  float sprungMass_ = 0.0f;
  bool grounded_ = false;
  WheelHit hit_;
};

}  // namespace mtb
