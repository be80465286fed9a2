#pragma once
#include "platform/core/Prefab.h"

namespace mtb {

class GameObject;
class Transform;

// The bike's cosmetic companions: the skid sound, skid marks with their decal template, the rear
// shock that follows the swing arm, and the wind-and-tyres loop.
struct BikeEffects {
  // A dark, half-transparent strip 0.12 m wide and 0.35 m long lying flat (its forward along the
  // strip), which fades and removes itself.
  static Prefab SkidDecal();
  // Adds them to a bike's root; the shock sits on the frame and points at the swing arm.
  static void Add(GameObject* bike, Transform* frame, Transform* swingArm);
};

}  // namespace mtb
