#pragma once
#include "platform/physics/Joint.h"
#include "platform/physics/JointLimits.h"
#include "platform/physics/JointMotor.h"

namespace mtb {

// Lets the bodies turn relative to each other only about axis, through anchor. The angle is 0 in
// the pose the joint was built in and grows as this body turns about axis relative to the
// connected one in the sense of Quaternion::AngleAxis(angle, axis).
class HingeJoint final : public Joint {
 public:
  HingeJoint() : Joint(Kind::Hinge) {}

  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool use);
  const JointLimits& limits() const { return limits_; }
  void SetLimits(const JointLimits& limits);  // −180 ≤ min ≤ max ≤ 180
  bool useMotor() const { return useMotor_; }
  void SetUseMotor(bool use);
  const JointMotor& motor() const { return motor_; }
  void SetMotor(const JointMotor& motor);

  // Current angle in degrees (0 while the joint is not built).
  float angle() const;

 private:
  JointLimits limits_;
  JointMotor motor_;
  bool useLimits_ = false;
  bool useMotor_ = false;
};

}  // namespace mtb
