#pragma once

namespace mtb {

// Drives a hinge toward an angular speed with at most a given torque.
struct JointMotor {
  float targetVelocity = 0.0f;  // degrees per second
  float force = 0.0f;           // N·m available
};

}  // namespace mtb
