#pragma once

namespace mtb {

// The limbs inverse kinematics can pin to a target.
enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
inline constexpr int kAvatarIKGoalCount = 4;

// A Behaviour next to an Animator implements this to set IK goals: called once per frame for
// each layer whose ikPass is on, after the animator has advanced.
class IAnimatorIKHandler {
 public:
  virtual void OnAnimatorIK(int layerIndex) = 0;

 protected:
  ~IAnimatorIKHandler() = default;
};

}  // namespace mtb
