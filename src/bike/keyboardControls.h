#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

class MTBManager;
class controlHub;

// The keyboard driver: arrows/WASD, 2 for full pedal, F/V and E/Q for weight shift, X brake,
// R restart, right Shift exact restart, C reverse.
class keyboardControls final : public Behaviour {
 public:
  Ref<controlHub> outsideControls;
  Ref<MTBManager> gameManager;  // found at start

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  float reverseRequestedAt = 0;  // fixed-step clock, seconds, at the last C press
};

}  // namespace mtb
