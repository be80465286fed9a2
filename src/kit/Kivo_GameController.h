#pragma once
#include <cstdint>

#include "platform/core/Behaviour.h"

namespace mtb {

// The level controller of the gameplay scene, on the object tagged "GameController". The game
// manager hands every reported objective completion and loss to it. The level flow (setup,
// objectives, timer, outcome, rewards) fills these operations in; until then they do nothing.
class Kivo_GameController : public Behaviour {
 public:
  // Moves on to the next objective while objectives remain and ends the level when none remain
  // or the level was lost; `ReasonIndex` selects the game-over reason shown.
  void CheckLevelStatus(int32_t ReasonIndex);
  // Makes rider `PlayerIndex` (1-based) the active one, hiding the current one when asked.
  void SwitchPlayer(int32_t PlayerIndex, bool DisableCurrentPlayer);
};

}  // namespace mtb
