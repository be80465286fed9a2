#pragma once
#include <cstdint>

#include "kit/KitEnums.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace mtb {

class Kivo_GameController;

// The kit's state for the whole run: the player's choices carried from scene to scene, the
// kit-initialised notification, and the single way the game reports an objective completed or
// a level lost (passed on to the level controller of the gameplay scene).
//
// A plain object made on first use of Instance(), together with the kit's persistent service
// objects (the screen fader). Each new engine starts without one.
class GameManager {
 public:
  // Parameterless handlers, run in the order added; added and removed by object and method.
  using onGameInitialized = Event<>;

  static GameManager& Instance();
  // Whether the game manager of this run exists yet (for code that must not create it).
  static bool Exists();

  onGameInitialized OnGameInitialized;
  int32_t CurrentLevel = 1;   // 1-based, the selected or running level
  int32_t CurrentPlayer = 1;  // 1-based rider chosen in player selection
  int32_t Objectives = 1;     // objectives of the running level still to complete
  bool FirstLaunch = true;    // consumed by the main menu's first visit of the run
  Scenes SessionStartScene = Scenes::GamePlay;  // GamePlay: the gameplay scene was started directly
  Scenes NextSceneToLoad = Scenes::SplashScreen;  // what the loading screen loads
  GameMode CurrentGameMode = GameMode::LevelMode;
  GameState CurrentGameState = GameState::None;
  Ref<Kivo_GameController> GC;  // level controller of the current gameplay scene

  // Every kit scene controller calls this when it is created, after adding its handler to
  // OnGameInitialized (the handler removes itself first). The first call of a run loads the save
  // file; every call raises the notification.
  void InitializeGame();
  static bool IsSFXControllerAvailable();
  // Finds the level controller on the object tagged "GameController".
  void InitializeGC();
  void ObjectiveComplete();
  void GameLoose(int32_t reasonIndex);
  void SwitchPlayer(int32_t index, bool active);
  void PauseTimer();   // the level timer's state only; the time scale is left alone
  void ResumeTimer();

  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

 private:
  GameManager() = default;
  void CreateServiceObjects();
  Kivo_GameController* LevelController(const char* operation);

  bool levelControllerSought_ = false;  // InitializeGC has run: a scene meant to have a controller
};

}  // namespace mtb
