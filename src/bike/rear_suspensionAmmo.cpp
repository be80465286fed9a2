/*
 * Aims the body before rescaling the coil; each step is skipped while its transforms are
 * unassigned.
 */
#include "bike/rear_suspensionAmmo.h"

#include "platform/core/Transform.h"

namespace mtb {

void rear_suspensionAmmo::Update() {
  if (target) transform()->LookAt(*target);
  if (ammoSpring && pendulumAngle) {
    const float q = pendulumAngle->localRotation().x;
    ammoSpring->SetLocalScale({1, 0.5f - 5 * q, 1});
  }
}

}  // namespace mtb
