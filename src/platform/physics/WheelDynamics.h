#pragma once
// The wheel model shared by every physics backend: how much of the body each wheel carries, the
// suspension force, and the tyre forces solved together with the wheels' spin. The backend casts
// the rays, feeds these functions and applies what they return.
#include <limits>
#include <span>

#include "platform/math/Vector3.h"
#include "platform/physics/JointSpring.h"
#include "platform/physics/WheelFrictionCurve.h"

namespace mtb::wheel {

// Below this speed (m/s) slip is measured against this speed instead, so slip stays finite at a
// standstill and the tyre grips like a stiff spring there.
inline constexpr float kMinSlipSpeed = 1.0f;

// Shares of bodyMass (kg) carried by wheels at these positions (body axes, metres from the centre
// of mass; only x and z count): they add up to bodyMass and balance about the centre of mass, as
// evenly as that allows. A wheel that would need a negative share carries nothing.
void SprungMasses(float bodyMass, std::span<const Vector3> positions, std::span<float> shares);

struct Suspension {
  JointSpring spring;
  float travel = 0.0f;           // suspensionDistance, metres
  float compression = 0.0f;      // metres, 0 = fully extended; above travel the wheel bottoms out
  float compressionRate = 0.0f;  // m/s, positive while compressing
  float sprungMass = 0.0f;       // kg carried at rest
  float effectiveMass = 1.0f;    // kg the force accelerates, for the implicit integration
  float gravity = 9.81f;         // m/s² along the suspension axis
};
// Push of the suspension on the body along its axis, N, never negative.
float SuspensionForce(const Suspension& s, float dt);

// The body as the tyre solver sees it: a local copy that impulses change.
struct BodyState {
  Vector3 velocity;         // m/s
  Vector3 angularVelocity;  // rad/s
  Vector3 centerOfMass;     // world
  float inverseMass = 0.0f;
  Vector3 inverseInertia[3];  // rows of the inverse inertia tensor in world axes, 1 / (kg·m²)
  Vector3 linearFactor = Vector3::one;   // per world axis, 0 where the body is frozen
  Vector3 angularFactor = Vector3::one;
  // rad/s: the body never turns faster, so the tyres never push against a spin it cannot reach.
  float maxAngularSpeed = std::numeric_limits<float>::infinity();

  Vector3 PointVelocity(const Vector3& worldPoint) const;
  void ApplyImpulse(const Vector3& impulse, const Vector3& worldPoint);
  // 1 / effective mass of the point along the unit direction.
  float InverseEffectiveMass(const Vector3& worldPoint, const Vector3& direction) const;
  void LimitSpin();
};

// One grounded tyre.
struct Tyre {
  Vector3 point;           // where the forces act, world
  Vector3 forward;         // unit rolling direction in the ground plane
  Vector3 sideways;        // unit, to the right in the ground plane
  Vector3 groundVelocity;  // of the ground at the contact, m/s
  float load = 0.0f;       // N pressing the tyre down
  float radius = 0.5f;
  float inverseSpinInertia = 0.0f;  // 1 / (kg·m²)
  float motorTorque = 0.0f;         // N·m
  float brakeTorque = 0.0f;         // N·m
  float spinDamping = 0.0f;         // N·m per rad/s
  WheelFrictionCurve forwardFriction;
  WheelFrictionCurve sidewaysFriction;
  float spin = 0.0f;  // rad/s, in: at the start of the step; out: at its end

  // Out: impulses of the step on the body, N·s, and the slips at the start of the step.
  float forwardImpulse = 0.0f;
  float sidewaysImpulse = 0.0f;
  float forwardSlip = 0.0f;
  float sidewaysSlip = 0.0f;
};

// Slip definitions (see WheelHit): speeds are of the ground contact relative to the ground.
float ForwardSlip(float forwardSpeed, float surfaceSpeed);
float SidewaysSlip(float sidewaysSpeed, float forwardSpeed);

// Turns a wheel in the air for a step: motor, damping and brake.
float SpinInTheAir(float spin, float motorTorque, float brakeTorque, float spinDamping, float inverseSpinInertia,
                   float dt);

// Solves the tyres of one body for a step of dt seconds. Each tyre force follows its friction curve
// for the slip it leaves at the end of the step (linearised about the slip at the start, so stiff
// tyres stay stable at any speed); the motor drives and the damping slows the spin, the brake holds
// it within its torque, and all tyres of the body are solved together against the body's response.
// body is changed as the impulses would change it; the tyres' impulses are what the backend must
// apply.
void SolveTyres(BodyState& body, std::span<Tyre> tyres, float dt, int iterations = 2);

}  // namespace mtb::wheel
