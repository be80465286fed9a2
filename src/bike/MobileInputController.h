#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

class MTBManager;
class Text;
class TouchController;
class controlHub;

// The touch driver: four on-screen buttons write the player's controlHub once the race is
// released, and a label shows the race clock.
class MobileInputController final : public Behaviour {
 public:
  Ref<MTBManager> gameManager;  // found at start
  Ref<controlHub> outsideController;
  Ref<TouchController> SteerLeft;
  Ref<TouchController> SteerRight;
  Ref<TouchController> Race;   // the pedal button
  Ref<TouchController> Brake;
  Ref<Text> timeText;

  static constexpr float kFullPedal = 0.8992806f;  // = 1 / 1.112, just under the sprint threshold

  void Awake() override;
  void Start() override;
  void Update() override;
};

}  // namespace mtb
