#pragma once
#include "platform/core/Behaviour.h"
#include "race/RaceGameState.h"

namespace mtb {

class MTBManager;

// The race's own overlay screens — the pause dialogue, level complete, level failed and a loading
// overlay — switched by the race's GameState. Each change goes on to the race manager (and from
// there to every bike) and sets the time scale. The back key toggles the pause.
class UIController final : public Behaviour {
 public:
  race::GameState state = race::GameState::PLAY;
  Ref<MTBManager> gameManager;  // authored
  Ref<GameObject> DialogUI;
  Ref<GameObject> LevelComplete;
  Ref<GameObject> LevelFailed;
  Ref<GameObject> LevelLoading;
  // Where another screen layer runs pause and resume (the level controller of the gameplay
  // scene, with its own pause screen and pause time scale), it drives this controller: the time
  // scale and the back key are then left to it.
  bool setsTimeScale = true;
  bool backKeyToggles = true;

  static constexpr float kResultDelaySeconds = 2;  // game time from GAMEOVER to the result screen

  void OnEnable() override;
  void Start() override;
  void Update() override;

  void ChangeGameState(race::GameState newState);
  // Shows the result screen the race's outcome calls for.
  void GameOver();

 private:
  void HideAll();
};

}  // namespace mtb
