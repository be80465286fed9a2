#pragma once

namespace mtb {

// One angular limit of a character joint, degrees.
struct SoftJointLimit {
  float limit = 0.0f;
  float bounciness = 0.0f;  // 0 … 1
};

}  // namespace mtb
