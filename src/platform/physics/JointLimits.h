#pragma once

namespace mtb {

// Angle range of a hinge, degrees.
struct JointLimits {
  float min = 0.0f;
  float max = 0.0f;
  float bounciness = 0.0f;  // 0 … 1
};

}  // namespace mtb
