/*
 * Builds a playable level scene by running the shared race builder on one fixed course and then
 * finishing the objects it returns. The race has to exist first, because the later steps attach to
 * its result screens and touch controls. If the race can't be built, nothing is added and the
 * reason goes to the log.
 */
#include <string>

#include "bike/MobileInputController.h"
#include "bike/TouchController.h"
#include "content/kit/KitWidgets.h"
#include "content/menus/MenuScenes.h"
#include "content/race/RaceScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "screens/UIController.h"
#include "screens/menus/MenuWidgets.h"
#include "screens/menus/ResultScreenButtons.h"

namespace mtb::menu_scenes {
namespace {

// The result screens' panel: the race's overlays put it first under each screen's canvas.
Transform* PanelOf(GameObject* screen) {
  // A null screen gives a null panel, and ResultButtons then returns before it touches the screen.
  if (!screen) return nullptr;
  Transform* panel = screen->transform()->Find("Panel");
  return panel ? panel : screen->transform();
}

// Buttons is the script type for the screen; it must have the members uiController, ButtonRetry
// and ButtonHome, which are filled here.
template <class Buttons>
Buttons* ResultButtons(GameObject* screen, UIController* ui) {
  Transform* panel = PanelOf(screen);
  if (!panel) return nullptr;
  auto* buttons = screen->AddComponent<Buttons>();
  buttons->uiController = ui;
  buttons->ButtonRetry = widgets::TextButton(panel, "ButtonRetry", "Retry", {-130, -170}, {220, 70});
  buttons->ButtonHome = widgets::TextButton(panel, "ButtonHome", "Home", {130, -170}, {220, 70});
  return buttons;
}

}  // namespace

void BuildLevel1() {
  RaceOptions options;
  options.resultScreens = true;  // no level controller here: the race's end raises the result screen
  std::string error;
  std::optional<BuiltRace> race = BuildRace(kLevel1Course, options, error);
  if (!race) {
    Log::Error("The scene " + std::string(kLevel1) + " has no race: " + error);
    return;
  }
  UIController* ui = race->overlays.ui;
  if (!ui) return;
  ResultButtons<LevelFailedUI>(ui->LevelFailed, ui);
  if (auto* complete = ResultButtons<LevelCompletUI>(ui->LevelComplete, ui)) {
    complete->TextCurrencyGain = widgets::Label(PanelOf(ui->LevelComplete), "TextCurrencyGain", "0", {0, -80}, {400, 60}, 36);
    // RewardText sits on the label's own object and gets the same Text that LevelCompletUI holds,
    // so both work on one label.
    complete->TextCurrencyGain->gameObject()->AddComponent<RewardText>()->rewardText = complete->TextCurrencyGain.Get();
    widgets::Label(PanelOf(ui->LevelComplete), "CoinsCaption", "coins", {0, -120}, {400, 40}, 24);
  }
  if (MobileInputController* touch = race->controls.touch)
    for (const Ref<TouchController>& control : {touch->SteerLeft, touch->SteerRight, touch->Race, touch->Brake})
      if (TouchController* c = control) c->gameObject()->AddComponent<ButtonEffect>();
}

}  // namespace mtb::menu_scenes
