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
