#pragma once

namespace mtb {

// A spring with a damper pulling toward a target position.
struct JointSpring {
  float spring = 0.0f;          // stiffness, N/m (N·m/degree for hinges)
  float damper = 0.0f;          // N per m/s (N·m per degree/s for hinges)
  float targetPosition = 0.0f;  // wheel suspension: rest point, 0 = fully extended … 1 = fully
                                // compressed; hinge: target angle in degrees
};

}  // namespace mtb
