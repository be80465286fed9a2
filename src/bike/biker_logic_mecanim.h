#pragma once
#include <string_view>

#include "platform/anim/AvatarIKGoal.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Prefab.h"

namespace mtb {

class Animator;
class AnimatorController;
class Rigidbody;
class bicycle_code;
class controlHub;

// Animates the rider on the bike: eases the "lean" and "moveAlong" blends towards the input and
// relaxes them on release, puts a foot down when the bike stops, switches to reverse pedalling,
// pins hands and feet by inverse kinematics, fires the stunt triggers, and swaps the rider for a
// ragdoll on a crash.
class biker_logic_mecanim final : public Behaviour, public IAnimatorIKHandler {
 public:
  Ref<Transform> camPoint;
  Ref<Transform> poi01;
  float distanceToPoi = 0;
  Ref<Transform> IK_rightHandTarget;
  Ref<Transform> IK_leftHandTarget;
  Ref<Transform> IK_rightLegTarget;
  Ref<Transform> IK_leftLegTarget;
  Prefab ragDoll;                    // template spawned on a crash
  Ref<Transform> fakeCharPhysJoint;  // the per-frame work runs only when this is assigned
  Ref<GameObject> bikeRideOn;
  Ref<controlHub> outsideControls;

  static constexpr int kReverseLayer = 2;
  static constexpr int kStandingLayer = 3;

  // "bannyhope", "manual", "backflip360", "rightflip180"; other names do nothing.
  void PlayA(std::string_view stunt);
  // Clears the ragdoll this rider spawned (if it still exists).
  void DestroyRagdoll();

  void Start() override;
  void Update() override;
  void OnAnimatorIK(int layerIndex) override;

  float lean() const { return bikerLeanAngle; }
  float moveAlong() const { return bikerMoveAlong; }
  bool isRagdollLaunched() const { return ragdollLaunched; }
  GameObject* ragdollClone() const { return ragdollClone_; }
  Transform* lookPoint() const { return lookPoint_; }

 private:
  // The animator, when there is one, is looked up once per frame and handed down.
  void Follow(Animator* animator, float& value, float input, float rate, int parameter);
  void ResolveParameters(Animator* animator);
  void Relax(Animator* animator, const controlHub& input, float dt);
  void SpawnRagdoll();
  void StandingAndReverse();

  Ref<Animator> myAnimator;
  Ref<AnimatorController> parametersOf_;  // the controller the ids below belong to
  int leanId_ = -1, moveAlongId_ = -1, reverseSpeedId_ = -1;
  int IK_rightWeight = 1;
  int IK_leftWeight = 1;
  float IK_rightLegWeight = 1;
  int IK_leftLegWeight = 1;
  float bikerLeanAngle = 0;
  float bikerMoveAlong = 0;
  float reverseSpeed = 0;
  Ref<Transform> lookPoint_;
  bool ragdollLaunched = false;
  Ref<bicycle_code> bikeStatusCrashed;
  Ref<Rigidbody> bikeBody;  // bikeRideOn's rigid body, found at start
  Ref<GameObject> ragdollClone_;
};

}  // namespace mtb
