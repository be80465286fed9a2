#pragma once
#include "platform/core/Prefab.h"
#include "platform/math/Color.h"

namespace mtb {

class GameObject;
class Transform;
class biker_logic_mecanim;

struct RiderParts {
  GameObject* root = nullptr;
  biker_logic_mecanim* animation = nullptr;
};

// The animated rider: a rig of named bones (Hips, Spine, Head, arms and legs) with an Animator
// whose controller has the "lean", "moveAlong" and "reverseSpeed" blends, the four stunt triggers,
// a reverse-pedalling layer (2) and a standing layer (3).
RiderParts BuildRider(Transform* bike, const Color& jersey);

// The rider's ragdoll: the same bone names, each a rigid body with a capsule, joined by
// character joints (hinges at the knees and elbows). Named "Ragdoll"; copies are "Ragdoll(Clone)".
const Prefab& RagdollTemplate();

}  // namespace mtb
