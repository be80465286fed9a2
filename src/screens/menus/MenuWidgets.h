#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

class Button;
class Text;
class TouchController;

// Social links of the game's own front end; the buttons have no action yet.
class SocialButton final : public Behaviour {
 public:
  Ref<Button> ButtonFB;
  Ref<Button> ButtonInsta;
  Ref<Button> ButtonYoutube;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void NoAction() {}
};

// Shows and hides its own first child (an info panel).
class InfoButton final : public Behaviour {
 public:
  void InfoButtonClicked();
};

// Grows a touch control to 1.3 times its size while it is held and shrinks it back after, by a
// fixed step per frame (about 15 frames from 1.0 to 1.3).
class ButtonEffect final : public Behaviour {
 public:
  Ref<TouchController> touch;
  float originalScale = 1;
  float targetScale = 1.3f;
  float currentScale = 1;

  static constexpr float kStepPerFrame = 0.02f;
  static constexpr float kGrowth = 1.3f;

  void Start() override;
  void Update() override;
};

// The back key returns to the game's own front menu.
class toMainMenu final : public Behaviour {
 public:
  static constexpr const char* kScene = "Trelk_MainMenu";
  void Update() override;
};

// A label that shows a reward; no behaviour of its own.
class RewardText final : public Behaviour {
 public:
  Ref<Text> rewardText;
};

}  // namespace mtb
