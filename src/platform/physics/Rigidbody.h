#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/RigidbodyConstraints.h"
#include "platform/physics/RigidbodyInterpolation.h"

namespace mtb {

class PhysicsBackend;

// A body moved by the physics world: its object's transform follows the body after every step,
// and a transform moved by game code (SetPosition, SetRotation, …) teleports the body before the
// next step, keeping its velocity. The colliders on the object and its descendants (up to the
// next Rigidbody) form its shape.
//
// Drag: after each step's forces, gravity and contacts have acted, and before the body moves,
//   velocity        ← velocity        / (1 + drag × dt)
//   angularVelocity ← angularVelocity / (1 + angularDrag × dt)
// so in free flight the speed falls by the factor 1 / (1 + drag × dt) per step, and a body under
// a constant force F reaches the terminal speed F / (mass × drag). The angular speed never exceeds
// maxAngularVelocity in any part of the step: the step's torques and angular impulses spin the body
// up to it at most before the tyres and contacts act, and the result is capped again after drag.
//
// Mass properties: centerOfMass is in the object's local axes, metres, measured from the object's
// origin (scale not applied); inertiaTensor is the diagonal tensor about it in the same axes,
// kg·m². Both follow the colliders (uniform density, products of inertia dropped) until game code
// sets them; setting the centre of mass never recomputes the tensor, so the usual pattern "read the
// tensor, move the centre of mass, write the tensor back" works, and moving the centre of mass
// every step is cheap and leaves the object's pose and the motion of every point unchanged.
class Rigidbody final : public Behaviour {
 public:
  Rigidbody() = default;
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void SetMass(float kilograms);  // positive and finite, else refused with an error
  float drag() const { return drag_; }
  void SetDrag(float perSecond);  // 0 or more
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float perSecond);
  float maxAngularVelocity() const { return maxAngularVelocity_; }
  void SetMaxAngularVelocity(float radiansPerSecond);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  // Kinematic bodies are moved only by game code (MovePosition, transforms) and push dynamic
  // bodies without being pushed.
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints constraints);
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void SetInterpolation(RigidbodyInterpolation interpolation);

  // Velocity of the centre of mass, m/s, world axes.
  Vector3 velocity() const;
  void SetVelocity(const Vector3& metresPerSecond);
  // rad/s about world axes.
  Vector3 angularVelocity() const;
  void SetAngularVelocity(const Vector3& radiansPerSecond);
  // World velocity of a point moving with the body.
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;
  Vector3 GetRelativePointVelocity(const Vector3& localPoint) const;

  Vector3 centerOfMass() const;
  void SetCenterOfMass(const Vector3& local);
  void ResetCenterOfMass();  // back to following the colliders
  Vector3 worldCenterOfMass() const;
  Vector3 inertiaTensor() const;
  void SetInertiaTensor(const Vector3& kilogramSquareMetres);  // positive components
  void ResetInertiaTensor();

  // The body's own pose: the physics pose, not the interpolated one shown between steps.
  Vector3 position() const;
  void SetPosition(const Vector3& world);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& world);
  // Moves the body there during the next step: a kinematic body sweeps along (pushing what is in
  // the way), a dynamic one is placed there keeping its velocity.
  void MovePosition(const Vector3& world);
  void MoveRotation(const Quaternion& world);

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& localForce, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vector3& localTorque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode = ForceMode::Force);

  // A body whose motion stays below the sleep threshold for a while stops being simulated until
  // something touches it, a force acts on it, or game code moves it.
  bool IsSleeping() const;
  void Sleep();
  void WakeUp();
  // Mass-normalised kinetic energy (m²/s²) below which the body may fall asleep.
  float sleepThreshold() const { return sleepThreshold_; }
  void SetSleepThreshold(float energy);

  void OnEnable() override;
  void OnDisable() override;

  // The physics backend's state for this component (opaque outside the backend).
  struct Backend;

 private:
  friend class PhysicsBackend;
  Backend* backend_ = nullptr;  // null while out of the world

  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float maxAngularVelocity_ = 7.0f;
  float sleepThreshold_ = 0.005f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool centerOfMassSet_ = false;
  bool inertiaTensorSet_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  Vector3 centerOfMass_ = Vector3::zero;
  Vector3 inertiaTensor_ = Vector3::one;
  // Kept while out of the world, so a body that is re-enabled carries on.
  Vector3 velocity_ = Vector3::zero;
  Vector3 angularVelocity_ = Vector3::zero;
};

}  // namespace mtb
