#include "bike/rear_suspensionAmmo.h"

#include "platform/core/Transform.h"
#include "platform/core/Visibility.h"

namespace mtb {

void rear_suspensionAmmo::Update() {
  // Only seen, never ridden on: it waits while nobody draws the bike. Looking at the mount would
  // also bring the world poses of the bike's parts up to date every frame for nothing.
  if (!Visibility::IsDrawn(*gameObject())) return;
  if (target) transform()->LookAt(*target);
  if (ammoSpring && pendulumAngle) {
    const float q = pendulumAngle->localRotation().x;
    ammoSpring->SetLocalScale({1, 0.5f - 5 * q, 1});
  }
}

}  // namespace mtb
