#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

class Kivo_GameController;
class UIController;

// The gameplay scene has two screen layers: the level controller's (briefing, pause and settings
// screens, at the kit's pause time scale) and the race's own screen controller, which freezes
// and resumes the bikes. This keeps them as one: each pause of the game (the kit's state turning
// to GamePaused) is one PAUSE of the race — every bike keeps its motion while it stands — and
// each resume one PLAY. The back key pauses and resumes the kit's way, with its pause screen.
class KitPauseLink final : public Behaviour {
 public:
  Ref<Kivo_GameController> controller;

  // After every Update: the race manager's own back-key rule has marked the kit paused by then.
  void LateUpdate() override;

 private:
  UIController* PlayedRaceScreens() const;
  void BackKey();

  Ref<UIController> race;
  bool paused = false;  // what the race was last told
};

}  // namespace mtb
