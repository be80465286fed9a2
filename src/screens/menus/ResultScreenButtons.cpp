/*
 * Wires the result screens' buttons for as long as the screen is enabled and pays out the race's
 * coins on the level-complete screen. Either button first switches the race state, then starts an
 * asynchronous scene load.
 */
#include "screens/menus/ResultScreenButtons.h"

#include <cmath>

#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "race/PlayerStats.h"
#include "screens/UIController.h"

namespace mtb {

void ResultScreenButtons::OnEnable() {
  // Taken off again when the screen hides, so a screen shown twice reacts to a press once.
  if (Button* b = ButtonRetry) b->onClick().AddListener(this, &ResultScreenButtons::Retry);
  if (Button* b = ButtonHome) b->onClick().AddListener(this, &ResultScreenButtons::Home);
}

void ResultScreenButtons::OnDisable() {
  if (Button* b = ButtonRetry) b->onClick().RemoveListener(this, &ResultScreenButtons::Retry);
  if (Button* b = ButtonHome) b->onClick().RemoveListener(this, &ResultScreenButtons::Home);
}

// The state changes before the load is requested, so the loading state is already in force while
// the active scene is loaded again by name.
void ResultScreenButtons::Retry() {
  if (UIController* ui = uiController) ui->ChangeGameState(race::GameState::LAVELLOADING);
  SceneManager::LoadSceneAsync(SceneManager::GetActiveScene().name);
}

void ResultScreenButtons::Home() {
  if (UIController* ui = uiController) ui->ChangeGameState(race::GameState::LAVELLOADING);
  SceneManager::LoadSceneAsync(kHomeScene);
}

// Truncation drops the fraction: a gain of 12.9 pays 12.
int LevelCompletUI::WholeCoinGain() { return static_cast<int>(std::trunc(PlayerStats::CoinGain())); }

// Paid in Start, which runs once per component, and not in OnEnable, which would pay again each
// time the screen is shown.
void LevelCompletUI::Start() { PlayerPref::SetCoin(PlayerPref::Coin() + WholeCoinGain()); }

void LevelCompletUI::Update() {
  if (Text* label = TextCurrencyGain) label->SetText(std::to_string(WholeCoinGain()));
}

}  // namespace mtb
