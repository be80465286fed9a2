#pragma once
#include "platform/physics/Joint.h"
#include "platform/physics/SoftJointLimit.h"

namespace mtb {

// A ball joint for ragdoll limbs: twist about axis between lowTwistLimit and highTwistLimit, and
// swing of the twist axis within a cone, swing1Limit about swingAxis and swing2Limit about the
// axis at right angles to both.
class CharacterJoint final : public Joint {
 public:
  CharacterJoint() : Joint(Kind::Character) {}

  const Vector3& swingAxis() const { return swingAxis_; }
  void SetSwingAxis(const Vector3& local);
  const SoftJointLimit& lowTwistLimit() const { return lowTwistLimit_; }
  void SetLowTwistLimit(const SoftJointLimit& limit);    // −180 … 0 degrees
  const SoftJointLimit& highTwistLimit() const { return highTwistLimit_; }
  void SetHighTwistLimit(const SoftJointLimit& limit);   // 0 … 180 degrees
  const SoftJointLimit& swing1Limit() const { return swing1Limit_; }
  void SetSwing1Limit(const SoftJointLimit& limit);      // 0 … 180 degrees
  const SoftJointLimit& swing2Limit() const { return swing2Limit_; }
  void SetSwing2Limit(const SoftJointLimit& limit);

 private:
  Vector3 swingAxis_ = Vector3::up;
  SoftJointLimit lowTwistLimit_{-20.0f, 0.0f};
  SoftJointLimit highTwistLimit_{70.0f, 0.0f};
  SoftJointLimit swing1Limit_{40.0f, 0.0f};
  SoftJointLimit swing2Limit_{40.0f, 0.0f};
};

}  // namespace mtb
