#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

class Button;
class UIController;

// The pause dialogue's buttons: resume, restart the race, or go home to the main menu. The time
// scale is left as it is (0 while paused); the scene that loads sets its own.
class DialogController final : public Behaviour {
 public:
  Ref<UIController> uiController;
  Ref<Button> resumeButton;   // each optional
  Ref<Button> restartButton;
  Ref<Button> homeButton;

  static constexpr const char* kHomeScene = "MainMenu";

  void Start() override;
  void ResumeButtonClicked();
  void RestartButtonClicked();
  void HomeButtonClicked();
};

}  // namespace mtb
