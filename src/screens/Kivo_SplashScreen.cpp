/*
 * Start subscribes to the game manager and initialises it, the resulting event starts a timed
 * coroutine, and that coroutine hands over to the next scene through the fader.
 */
#include "screens/Kivo_SplashScreen.h"

#include "kit/GameManager.h"
#include "kit/KitScenes.h"
#include "kit/Kivo_SFXController.h"

namespace mtb {

void Kivo_SplashScreen::Start() {
  GameManager& manager = GameManager::Instance();
  // Subscribed before InitializeGame, so an event raised inside that call still starts the
  // countdown.
  manager.OnGameInitialized.Add(this, &Kivo_SplashScreen::InitializeController);
  manager.InitializeGame();
  if (GameManager::IsSFXControllerAvailable()) Kivo_SFXController::Instance()->PlaySingleSFX(SoundType::GameSplash);
}

void Kivo_SplashScreen::InitializeController() {
  StartCoroutine(StartGame());
  GameManager::Instance().OnGameInitialized.Remove(this, &Kivo_SplashScreen::InitializeController);
}

Routine Kivo_SplashScreen::StartGame() {
  // Real time keeps the wait independent of the time scale.
  co_await WaitForSecondsRealtime(WaitTime);
  LoadNextScene();
}

void Kivo_SplashScreen::LoadNextScene() {
  GameManager::Instance().SessionStartScene = Scenes::SplashScreen;
  LoadSceneThroughFader(EnumName(NextScene));
}

}  // namespace mtb
