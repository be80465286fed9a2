#pragma once

namespace mtb {

// How Rigidbody::AddForce and AddTorque read their vector. Continuous modes act over the next
// physics step; instant modes change the velocity as that step begins.
enum class ForceMode {
  Force,           // newtons (newton-metres for torques); the body's mass decides the effect
  Acceleration,    // m/s² (rad/s² for torques), whatever the mass
  Impulse,         // newton-seconds (N·m·s), all at once; the mass decides the effect
  VelocityChange,  // m/s (rad/s), all at once, whatever the mass
};

}  // namespace mtb
