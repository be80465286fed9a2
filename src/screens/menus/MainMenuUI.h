#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

class Button;
class UI;

// The game's front menu: play opens the rider picker, info toggles the info button's first
// child; rate, more games and privacy do nothing in this front end.
class MainMenuUI final : public Behaviour {
 public:
  Ref<UI> ui;
  Ref<Button> InfoButton;
  Ref<Button> PrivacyButton;
  Ref<Button> MoreButton;
  Ref<Button> RateButton;
  Ref<Button> PlayButton;

  void Awake() override;

 private:
  void Play();
  void Info();
  void NoAction() {}
};

}  // namespace mtb
