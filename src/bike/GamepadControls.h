#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

class MTBManager;
class controlHub;

// The game-controller driver, beside the keyboard and touch drivers: left stick steers, right
// trigger pedals, left trigger brakes, Y restarts. It writes the controlHub the way the touch
// driver does (pedal up to just under the sprint, the weight following the pedal), but straight
// from the analogue values: the key axes' ramp does not apply, a dead zone of 0.15 does. Only a
// control the player is using is written, so a keyboard beside the pad keeps working.
class GamepadControls final : public Behaviour {
 public:
  Ref<controlHub> outsideControls;
  Ref<MTBManager> gameManager;  // found at start

  static constexpr float kBrakeTrigger = 0.3f;  // trigger travel (after the dead zone) that brakes

  void Start() override;
  void Update() override;

 private:
  bool steering_ = false;  // written last frame: let go, the steering returns to straight
  bool pedalling_ = false;
  bool braking_ = false;
};

}  // namespace mtb
