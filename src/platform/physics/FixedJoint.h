#pragma once
#include "platform/physics/Joint.h"

namespace mtb {

// Holds the two bodies in the relative pose they had when the joint was built.
class FixedJoint final : public Joint {
 public:
  FixedJoint() : Joint(Kind::Fixed) {}
};

}  // namespace mtb
