/*
 * Builds the rider in two forms from a single bone table, so both have the same bone names and
 * offsets. BuildRider makes the form that sits on the bike: bones with visible boxes, an animator
 * and the riding logic, but no physics. RagdollTemplate makes the loose form, where BuildBones
 * also adds bodies, capsules and joints. The animator controller is created when the first rider
 * needs it and then shared through the engine.
 */
#include "content/bike/RiderTemplate.h"

#include <array>
#include <cstring>
#include <string>

#include "bike/biker_logic_mecanim.h"
#include "content/bike/BikeTemplate.h"
#include "content/bike/Shapes.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"

namespace mtb {
namespace {

// One bone of the rig: its parent, local position (metres), visual size and ragdoll mass (kg).
struct Bone {
  const char* name;
  // Has to name an earlier row; a name not found among the bones built so far falls back to the
  // root.
  const char* parent;  // nullptr: the rider's root
  // Measured from the parent bone, so offsets add up: the head is at 1.0 + 0.25 + 0.38 = 1.63 m
  // above the rider's root.
  Vector3 local;
  Vector3 size;
  float mass;
  bool hinge;  // knees and elbows bend one way
};

// Rows are built from top to bottom, so a parent must stand above its children. The masses add up
// to 67 kg and matter only to the ragdoll, since the riding form has no bodies.
constexpr std::array kBones = {
    Bone{"Hips", nullptr, {0, 1.0f, -0.2f}, {0.32f, 0.18f, 0.2f}, 12, false},
    Bone{"Spine", "Hips", {0, 0.25f, 0.12f}, {0.34f, 0.4f, 0.2f}, 18, false},
    Bone{"Head", "Spine", {0, 0.38f, 0.08f}, {0.2f, 0.24f, 0.22f}, 5, false},
    Bone{"LeftUpperArm", "Spine", {-0.2f, 0.15f, 0.12f}, {0.08f, 0.08f, 0.3f}, 2.5f, false},
    Bone{"LeftLowerArm", "LeftUpperArm", {0, -0.05f, 0.28f}, {0.07f, 0.07f, 0.28f}, 1.5f, true},
    Bone{"RightUpperArm", "Spine", {0.2f, 0.15f, 0.12f}, {0.08f, 0.08f, 0.3f}, 2.5f, false},
    Bone{"RightLowerArm", "RightUpperArm", {0, -0.05f, 0.28f}, {0.07f, 0.07f, 0.28f}, 1.5f, true},
    Bone{"LeftUpperLeg", "Hips", {-0.1f, -0.15f, 0.12f}, {0.12f, 0.42f, 0.12f}, 8, false},
    Bone{"LeftLowerLeg", "LeftUpperLeg", {0, -0.38f, 0.05f}, {0.1f, 0.42f, 0.1f}, 4, true},
    Bone{"RightUpperLeg", "Hips", {0.1f, -0.15f, 0.12f}, {0.12f, 0.42f, 0.12f}, 8, false},
    Bone{"RightLowerLeg", "RightUpperLeg", {0, -0.38f, 0.05f}, {0.1f, 0.42f, 0.1f}, 4, true},
};


// One controller for every rider of the run (animators keep their own state): riders are built
// with each gameplay scene, and a controller per rider would outlive them all.
struct RiderAssets final : EngineSystem {
  // Null until the first rider asks for it.
  AnimatorController* controller = nullptr;
};

AnimatorController* BuildRiderController();

AnimatorController* RiderController() {
  // A reference to the stored pointer, so the assignment below fills the engine's copy. With a
  // plain pointer, each call would build another controller.
  AnimatorController*& controller = Engine::Current().System<RiderAssets>().controller;
  if (!controller) controller = BuildRiderController();
  return controller;
}

AnimatorController* BuildRiderController() {
  AnimatorController* controller = AnimatorController::Create("Rider");
  controller->AddFloat("lean");
  controller->AddFloat("moveAlong");
  controller->AddFloat("reverseSpeed");
  // Each entry names both a trigger and the state it starts, and shares its index with the lengths
  // below. A new stunt needs an entry in both arrays and a higher loop count.
  const char* stunts[] = {"bunnyHop", "manual", "backflip360", "rightflip180"};
  for (const char* trigger : stunts) controller->AddTrigger(trigger);
  controller->layer(0).ikPass = true;
  // Created before the stunts because each of them needs it as the state to return to.
  AnimatorState* ride = controller->AddTimedState("Ride", 1.0f);
  // Each stunt plays for a moment and goes back to riding.
  const float lengths[] = {0.6f, 1.2f, 1.8f, 1.3f};
  for (int i = 0; i < 4; ++i) {
    AnimatorState* stunt = controller->AddTimedState(stunts[i], lengths[i]);
    // Leaving from any state lets a stunt start without passing through Ride first.
    controller->AddAnyStateTransition(stunt).When(AnimatorConditionMode::If, stunts[i]);
    AnimatorStateTransition& back = stunt->AddTransition(ride);
    // The exit time is a fraction of the state's length, so 1 plays the stunt to its end:
    // backflip360 starts blending back after 1.8 s.
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    back.duration = 0.2f;
  }
  controller->AddLayer("Upper body", 0);
  // The returned index puts the state below on this layer; without it the state would join the
  // base layer, as Ride does.
  const int reverse = controller->AddLayer("Reverse pedalling", 0);
  controller->AddTimedState("ReversePedal", 1.0f, reverse);
  const int standing = controller->AddLayer("Standing", 0);
  controller->AddTimedState("FootDown", 1.0f, standing);
  return controller;
}

// Creates the table's bones under root and returns root's object. With physical false it stops at
// the visible boxes; with true each bone also gets a body and a capsule, and all but the hips a
// joint.
GameObject* BuildBones(Transform* root, const Color& jersey, bool physical) {
  // Every bone's parent comes before it, under the same (fresh) root.
  std::array<Transform*, kBones.size()> built{};
  // Searches the bones built so far and stops at the first empty slot. For LeftLowerArm, row 4, it
  // looks through rows 0 to 3 and finds LeftUpperArm in the last of them.
  const auto parentOf = [&](const char* name) {
    if (name)
      for (size_t k = 0; k < built.size() && built[k]; ++k)
        if (std::strcmp(kBones[k].name, name) == 0) return built[k];
    return root;
  };
  for (size_t n = 0; n < kBones.size(); ++n) {
    const Bone& bone = kBones[n];
    Transform* parent = parentOf(bone.parent);
    GameObject* b = GameObject::Create(bone.name, parent);
    built[n] = b->transform();
    b->transform()->SetLocalPosition(bone.local);
    // The box goes on a child of its own, such as HeadShape, and the bone object keeps the plain
    // bone name.
    GameObject* look = GameObject::Create(std::string(bone.name) + "Shape", b->transform());
    Shapes::AddBox(look, bone.size, std::string(bone.name) == "Head" ? Color::white : jersey);
    if (!physical) continue;
    auto* body = b->AddComponent<Rigidbody>();
    body->SetMass(bone.mass);
    body->SetAngularDrag(0.5f);
    auto* capsule = b->AddComponent<CapsuleCollider>();
    const float longest = std::max({bone.size.x, bone.size.y, bone.size.z});
    // The capsule lies along the bone's longest side, with 0, 1 and 2 for x, y and z. An upper leg
    // of 0.12 x 0.42 x 0.12 gives 1, an upper arm of 0.08 x 0.08 x 0.3 gives 2. On a tie z wins,
    // then x.
    capsule->SetDirection(longest == bone.size.z ? 2 : (longest == bone.size.x ? 0 : 1));
    capsule->SetHeight(longest);
    // Slightly more than half the thinnest side: 0.12 * 0.6 = 0.072 m for an upper leg.
    capsule->SetRadius(std::min({bone.size.x, bone.size.y, bone.size.z}) * 0.6f);
    // The hips have no parent bone to be joined to, so they are the free end of the joint chain.
    if (!bone.parent) continue;
    // Already there, because the parent's row was handled earlier and got its body then.
    Rigidbody* parentBody = parent->GetComponent<Rigidbody>();
    if (bone.hinge) {
      auto* joint = b->AddComponent<HingeJoint>();
      joint->SetConnectedBody(parentBody);
      joint->SetAxis(Vector3::right);
      joint->SetUseLimits(true);
      // The range lies wholly on one side of the built pose, so the joint folds up to 120 degrees
      // one way and not at all the other.
      joint->SetLimits(JointLimits{-120, 0});
    } else {
      auto* joint = b->AddComponent<CharacterJoint>();
      joint->SetConnectedBody(parentBody);
      joint->SetLowTwistLimit(SoftJointLimit{-30});
      joint->SetHighTwistLimit(SoftJointLimit{30});
      joint->SetSwing1Limit(SoftJointLimit{40});
      joint->SetSwing2Limit(SoftJointLimit{40});
    }
  }
  return root->gameObject();
}

}  // namespace

// Fills in only camPoint on the riding logic; the caller has to set the bike, control record, hand
// and foot targets and ragdoll.
RiderParts BuildRider(Transform* bike, const Color& jersey) {
  GameObject* rider = GameObject::Create("Rider", bike);
  BuildBones(rider->transform(), jersey, false);
  GameObject* camPoint = GameObject::Create("CamPoint", rider->transform());
  camPoint->transform()->SetLocalPosition(Vector3(0, 1.6f, 3));
  rider->AddComponent<Animator>()->SetController(RiderController());
  auto* animation = rider->AddComponent<biker_logic_mecanim>();
  animation->camPoint = camPoint->transform();
  return {rider, animation};
}

// One template for the whole process, returned by reference. It holds a function that builds the
// bones, not a ready set of objects.
const Prefab& RagdollTemplate() {
  static const Prefab ragdoll{"Ragdoll", [] {
                                GameObject* root = GameObject::Create("Ragdoll");
                                BuildBones(root->transform(), Color(0.8f, 0.2f, 0.2f), true);
                                // Covers the whole tree, inactive objects included, so that no
                                // part of the ragdoll stays on the Default layer, which
                                // ChaseSightMask includes.
                                for (Transform* t : root->transform()->GetComponentsInChildren<Transform>(true))
                                  t->gameObject()->SetLayer(RagdollLayer());
                                return root;
                              }};
  return ragdoll;
}

}  // namespace mtb
