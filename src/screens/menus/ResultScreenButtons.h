#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

class Button;
class Text;
class UIController;

// The retry and home buttons of the race's result screens. Retry reloads the race, home goes to
// the main menu; both show the loading overlay while the scene loads.
class ResultScreenButtons : public Behaviour {
 public:
  Ref<UIController> uiController;
  Ref<Button> ButtonRetry;
  Ref<Button> ButtonHome;

  static constexpr const char* kHomeScene = "MainMenu";

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Retry();
  void Home();
};

class LevelFailedUI final : public ResultScreenButtons {};

// The level-complete screen also pays the race's coin gain, truncated to whole coins, into the
// game's own coin counter and shows it.
class LevelCompletUI final : public ResultScreenButtons {
 public:
  Ref<Text> TextCurrencyGain;

  void Start() override;
  void Update() override;

  static int WholeCoinGain();
};

}  // namespace mtb
