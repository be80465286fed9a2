#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

// The rear shock absorber: its body points at `target` on the swing arm and its coil squashes as
// the swing arm rises: the coil's local y scale is 0.5 − 5 × q, q the x part of the swing arm's
// local rotation (sin of half its angle about x).
class rear_suspensionAmmo final : public Behaviour {
 public:
  Ref<Transform> target;
  Ref<Transform> ammoSpring;
  Ref<Transform> pendulumAngle;

  void Update() override;
};

}  // namespace mtb
