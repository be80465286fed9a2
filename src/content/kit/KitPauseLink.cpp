#include "content/kit/KitPauseLink.h"

#include "kit/GameManager.h"
#include "kit/Kivo_GameController.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "race/MTBManager.h"
#include "screens/UIController.h"

namespace mtb {
namespace {

bool Shown(const Ref<GameObject>& screen) { return screen && screen->activeInHierarchy(); }

}  // namespace

UIController* KitPauseLink::PlayedRaceScreens() const {
  const Kivo_GameController& gc = *controller;
  const LevelData* level = nullptr;
  if (gc.IsSurvivalMode())
    level = &gc.SurvivalLevel;
  else if (gc.currentLevel >= 1 && gc.currentLevel <= static_cast<int>(gc.Levels.size()))
    level = &gc.Levels[static_cast<size_t>(gc.currentLevel - 1)];
  if (!level || !level->mTBManager) return nullptr;
  for (UIController* screens : Object::FindObjectsOfType<UIController>())
    if (screens->gameManager.Get() == level->mTBManager.Get()) return screens;
  return nullptr;
}

void KitPauseLink::BackKey() {
  Kivo_GameController& gc = *controller;
  const GamePlayUI& ui = gc.Interface;
  if (gc.IsResultShown() || gc.StartLoadNextScene) return;
  if (Shown(ui.PauseScreen)) {
    gc.ResumeGame();
    return;
  }
  // The briefing and the settings are closed by their own buttons; a decided level has no pause;
  // and while something else holds the game still (a tutorial card), the back key leaves it so.
  const GameState state = GameManager::Instance().CurrentGameState;
  if (Shown(ui.LevelBrief) || Shown(ui.SettingsScreen) || state == GameState::GameWin || state == GameState::GameLoose ||
      Time::timeScale() == 0)
    return;
  gc.PauseGame();
}

void KitPauseLink::LateUpdate() {
  if (!controller) return;
  if (Input::GetKeyDown(KeyCode::Escape)) BackKey();
  if (!race) race = PlayedRaceScreens();
  const bool kitPaused = GameManager::Instance().CurrentGameState == GameState::GamePaused;
  if (!race || kitPaused == paused) return;
  paused = kitPaused;
  race->ChangeGameState(paused ? race::GameState::PAUSE : race::GameState::PLAY);
}

}  // namespace mtb
