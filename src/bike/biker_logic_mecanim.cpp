/*
 * Blends the rider's animation with the bike's motion and swaps the rider for a ragdoll in a
 * crash. Each frame the control hub's steering, pedalling and weight-shift inputs pull two blend
 * values towards them, which sink back once the inputs are zero. The bike's speed, attitude and
 * reverse flag then set the layer weights, the playback speed and the leg weights, which the IK
 * callback applies to the feet. Parameter ids must be resolved before a blend is written. The
 * bike's own restart also calls in here to remove the ragdoll.
 */
#include "bike/biker_logic_mecanim.h"

#include <cmath>

#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"

namespace mtb {
namespace {

// Tangents of angles a hundredth of a degree inside the upright limits (pitch 10, roll 15): a bike
// told level within them reads upright whatever the rounding of its angles.
const double kTanUprightPitch = std::tan(9.99 * (3.14159265358979323846 / 180.0));
const double kTanUprightRoll = std::tan(14.99 * (3.14159265358979323846 / 180.0));

}  // namespace

// The stunt name need not equal the trigger it fires: "bannyhope" sets "bunnyHop". A name not
// listed here does nothing.
void biker_logic_mecanim::PlayA(std::string_view stunt) {
  if (!myAnimator) return;
  if (stunt == "bannyhope") myAnimator->SetTrigger("bunnyHop");
  if (stunt == "manual") myAnimator->SetTrigger("manual");
  if (stunt == "backflip360") myAnimator->SetTrigger("backflip360");
  if (stunt == "rightflip180") myAnimator->SetTrigger("rightflip180");
}

void biker_logic_mecanim::Start() {
  myAnimator = GetComponent<Animator>();
  lookPoint_ = camPoint;
  bikeStatusCrashed = bikeRideOn ? bikeRideOn->GetComponent<bicycle_code>() : nullptr;
  bikeBody = bikeRideOn ? bikeRideOn->GetComponent<Rigidbody>() : nullptr;
  if (myAnimator) myAnimator->SetLayerWeight(kReverseLayer, 0);
}

// The blend parameters by id, looked up again only when the animator's controller changes.
void biker_logic_mecanim::ResolveParameters(Animator* animator) {
  const AnimatorController* controller = animator ? animator->runtimeAnimatorController() : nullptr;
  // With no controller the ids found earlier stay as they are.
  if (!controller || controller == parametersOf_.Get()) return;
  parametersOf_ = const_cast<AnimatorController*>(controller);
  leanId_ = animator->ParameterId("lean");
  moveAlongId_ = animator->ParameterId("moveAlong");
  reverseSpeedId_ = animator->ParameterId("reverseSpeed");
}

// Moves a blend value towards the input at `rate` per second, never past the input itself.
void biker_logic_mecanim::Follow(Animator* animator, float& value, float input, float rate, int parameter) {
  // Rising to an input of 0.5 at rate 3 and 0.02 s frames takes steps of 0.06, and the ninth, at
  // 0.54, is cut back to 0.5. A value of 0.8 against that same input drops to 0.5 in one frame.
  // Zero input changes nothing here; Relax handles it.
  const float step = rate * Time::deltaTime();
  if (input < 0 && value > -1) {
    value -= step;
    if (value < input) value = input;
    if (animator) animator->SetFloat(parameter, value);
  }
  if (input > 0 && value < 1) {
    value += step;
    if (value > input) value = input;
    if (animator) animator->SetFloat(parameter, value);
  }
}

void biker_logic_mecanim::Update() {
  const Transform* const fakeJoint = fakeCharPhysJoint.Get();
  const controlHub* const hub = outsideControls.Get();
  // Without the joint or the hub the whole frame is skipped, ragdoll handling included.
  if (!fakeJoint || !hub) return;
  const controlHub& input = *hub;
  const float dt = Time::deltaTime();
  // 1.
  Transform& self = *transform();
  const Vector3 joint = fakeJoint->localEulerAngles();
  // Pitch and yaw come from the joint, while the rider keeps its own roll.
  self.SetLocalEulerAngles(Vector3(joint.x, joint.y, self.localEulerAngleZ()));
  // 2.-5. The blends follow steering and pedalling, then the weight shift.
  Animator* const animator = myAnimator.Get();
  ResolveParameters(animator);
  Follow(animator, bikerLeanAngle, input.Horizontal, 3, leanId_);
  Follow(animator, bikerMoveAlong, input.Vertical, 3, moveAlongId_);
  // Lean is moved a second time in the same frame, so steering and weight shift to one side add up
  // to 6 per second, and full inputs to opposite sides cancel out.
  Follow(animator, bikerLeanAngle, input.HorizontalMassShift, 3, leanId_);
  Follow(animator, bikerMoveAlong, input.VerticalMassShift, 3, moveAlongId_);
  // 6.
  if (input.restartBike) {
    DestroyRagdoll();
    // Rearms step 8, which launches one ragdoll per crash.
    ragdollLaunched = false;
  }
  // 7.
  Relax(animator, input, dt);
  // 8.
  // The name is searched last: it only matters once the bike has crashed.
  if (bikeStatusCrashed && bikeStatusCrashed->crashed && !ragdollLaunched && bikeRideOn &&
      bikeRideOn->name().find("rigid_bike") != std::string::npos)
    SpawnRagdoll();
  // 9.
  if (poi01 && poi01->gameObject()->activeInHierarchy() &&
      Vector3::Distance(poi01->position(), transform()->position()) < distanceToPoi)
    lookPoint_ = poi01;
  else
    lookPoint_ = camPoint;
  // 10.
  StandingAndReverse();
}

void biker_logic_mecanim::Relax(Animator* animator, const controlHub& input, float dt) {
  if (input.Horizontal == 0 && input.HorizontalMassShift == 0) {
    if (bikerLeanAngle > 0) {
      // Lean returns at twice the rate it builds up. The clamp stops it at 0: 0.05 less 0.12 in a
      // 0.02 s frame would otherwise turn negative and trigger the opposite branch below.
      bikerLeanAngle = Mathf::Clamp(bikerLeanAngle - 6 * dt, 0.0f, 6.0f);
      if (animator) animator->SetFloat(leanId_, bikerLeanAngle);
    }
    if (bikerLeanAngle < 0) {
      bikerLeanAngle = Mathf::Clamp(bikerLeanAngle + 6 * dt, -6.0f, 0.0f);
      if (animator) animator->SetFloat(leanId_, bikerLeanAngle);
    }
  }
  // No clamp here: a value nearer 0 than 2·dt overshoots and comes back in the same frame.
  if (input.Vertical == 0 && input.VerticalMassShift == 0) {
    if (bikerMoveAlong > 0) {
      bikerMoveAlong -= 2 * dt;
      if (animator) animator->SetFloat(moveAlongId_, bikerMoveAlong);
    }
    // At 0.02 s a value of 0.01 falls to -0.03 above and is lifted back to 0.01 here.
    if (bikerMoveAlong < 0) {
      bikerMoveAlong += 2 * dt;
      if (animator) animator->SetFloat(moveAlongId_, bikerMoveAlong);
    }
  }
}

void biker_logic_mecanim::StandingAndReverse() {
  GameObject* const bikeObject = bikeRideOn.Get();
  const bicycle_code* const bike = bikeStatusCrashed.Get();
  Animator* const found = myAnimator.Get();
  if (!bikeObject || !bike || !found) return;
  const Rigidbody* const body = bikeBody.Get();
  const float speed = body ? body->velocity().magnitude() : 0;
  // Rounded to 0.1 km/h: 1.234 m/s is 4.4424 km/h and gives 4.4. With no rigidbody the bike counts
  // as standing.
  const float s = Mathf::Round(speed * 3.6f * 10.0f) * 0.1f;
  const bool reversing = bike->isReverseOn;
  Animator& animator = *found;
  if (s <= 5 && !reversing) {
    reverseSpeed = 0;
    animator.SetFloat(reverseSpeedId_, 0);
    const Transform& frame = *bikeObject->transform();
    // A bike standing near level is upright without working out its angles.
    bool upright = frame.localRotation().CertainlyLevelWithin(kTanUprightPitch, kTanUprightRoll);
    // Failing the quick test does not prove a tilt, so the exact angles decide. They run from 0 to
    // 360, so a roll of -10 reads 350 and passes.
    if (!upright) {
      const Vector3 attitude = frame.localEulerAngles(Quaternion::kPitch | Quaternion::kRoll);
      upright = (attitude.z <= 15 || attitude.z >= 345) && (attitude.x <= 10 || attitude.x >= 350);
    }
    if (upright) {
      // The weight is 0 at 5 km/h, 0.5 at 2.5 and 1 at rest, so it meets the riding branch's 0
      // without a jump.
      animator.SetLayerWeight(kStandingLayer, (5 - s) / 5);  // a foot goes down as the bike stops
      // Zero weight releases the foot from its IK target, leaving the leg to the animation.
      IK_rightLegWeight = 0;
    }
  } else if (s <= 5) {
    animator.SetLayerWeight(kStandingLayer, 0);
    animator.SetLayerWeight(kReverseLayer, 1);
    IK_rightLegWeight = 0;
    IK_leftLegWeight = 0;
    reverseSpeed = bike->bikeSpeed / 3;
    // The parameter gets the uncapped value, the playback speed the capped one: 4.5 km/h gives 1.5
    // here and 1 below.
    animator.SetFloat(reverseSpeedId_, reverseSpeed);
    if (reverseSpeed >= 1) reverseSpeed = 1;
    animator.SetSpeed(reverseSpeed);
  } else {
    reverseSpeed = 0;
    animator.SetFloat(reverseSpeedId_, 0);
    animator.SetLayerWeight(kStandingLayer, 0);
    animator.SetLayerWeight(kReverseLayer, 0);
    // Undoes the slowed playback of the reverse branch, which affects the whole animator.
    animator.SetSpeed(1);
    IK_rightLegWeight = 1;
    IK_leftLegWeight = 1;
  }
}

void biker_logic_mecanim::SpawnRagdoll() {
  // Returning before the launched flag is set leaves the rider visible, and Update tries again
  // next frame.
  if (!ragDoll.IsValid()) return;
  GameObject* copy = Object::Instantiate(ragDoll);
  if (!copy) return;
  Log::Info("RagDoll Created");
  ragdollClone_ = copy;
  if (ragdollLaunched) return;
  // Pose every bone of the copy like the rider's bone of the same name.
  std::vector<Transform*> riderBones = GetComponentsInChildren<Transform>(true);
  // Inactive bones are included. If names repeat, the first rider bone found wins; a bone without
  // a match keeps its template pose.
  for (Transform* bone : copy->GetComponentsInChildren<Transform>(true)) {
    for (Transform* source : riderBones)
      if (source->gameObject()->name() == bone->gameObject()->name()) {
        bone->SetPositionAndRotation(source->position(), source->rotation());
        break;
      }
  }
  // bicycle_code::Restart activates the rider again.
  gameObject()->SetActive(false);
  ragdollLaunched = true;
}

void biker_logic_mecanim::DestroyRagdoll() {
  if (ragdollClone_) Object::Destroy(ragdollClone_);
  // Clearing the reference makes a repeated call harmless, since both the restart input and
  // bicycle_code::Restart come here.
  ragdollClone_ = nullptr;
}

void biker_logic_mecanim::OnAnimatorIK(int) {
  if (!myAnimator) return;
  Animator& animator = *myAnimator;
  auto pin = [&](AvatarIKGoal goal, const Ref<Transform>& target, float weight) {
    // A limb without a target is left to the animation.
    if (!target) return;
    animator.SetIKPositionWeight(goal, weight);
    animator.SetIKRotationWeight(goal, weight);
    animator.SetIKPosition(goal, target->position());
    animator.SetIKRotation(goal, target->rotation());
  };
  pin(AvatarIKGoal::RightHand, IK_rightHandTarget, static_cast<float>(IK_rightWeight));
  pin(AvatarIKGoal::LeftHand, IK_leftHandTarget, static_cast<float>(IK_leftWeight));
  pin(AvatarIKGoal::RightFoot, IK_rightLegTarget, IK_rightLegWeight);
  pin(AvatarIKGoal::LeftFoot, IK_leftLegTarget, static_cast<float>(IK_leftLegWeight));
}

}  // namespace mtb
