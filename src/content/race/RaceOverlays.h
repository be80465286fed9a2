#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

class Button;
class DialogController;
class MTBManager;
class UIController;

struct BuiltOverlays {
  UIController* ui = nullptr;
  DialogController* dialog = nullptr;
  Button* resume = nullptr;
  Button* restart = nullptr;
  Button* home = nullptr;
};

// The race's overlay screens, each on a canvas of its own: the pause dialogue (resume, restart,
// home), level complete, level failed and the loading overlay, with their screen controller on
// the "RaceScreens" object above them. The dialogue slides in from the top and the result screens
// from the bottom. With `showResult`, the result
// screen follows the race's end by itself (for races without a level controller, which otherwise
// shows its own). Call inside a BuildBatch.
BuiltOverlays BuildRaceOverlays(MTBManager* race, bool showResult);

// Switches the screen controller to GAMEOVER once, when the race manager has decided the race.
class ShowResultWhenRaceEnds final : public Behaviour {
 public:
  Ref<MTBManager> race;
  Ref<UIController> ui;

  void Update() override;

 private:
  bool shown = false;
};

}  // namespace mtb
