#pragma once
#include <string>

namespace mtb {

// How two touching colliders' coefficients combine. When the two colliders ask for different
// modes, the later one in this list wins (Maximum over Multiply over Minimum over Average).
enum class PhysicMaterialCombine { Average, Minimum, Multiply, Maximum };

// Surface properties of a collider. Colliders keep their own copy.
struct PhysicMaterial {
  std::string name;
  float dynamicFriction = 0.6f;  // Coulomb coefficient used for sliding and sticking alike
  float staticFriction = 0.6f;   // kept for authored content; the solver has one coefficient
  float bounciness = 0.0f;       // 0 (no bounce) … 1 (elastic)
  PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
  PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

  static float Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB);
};

}  // namespace mtb
