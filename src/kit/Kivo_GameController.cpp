#include "kit/Kivo_GameController.h"

namespace mtb {

// Filled in by the level flow.
void Kivo_GameController::CheckLevelStatus(int32_t /*ReasonIndex*/) {}
void Kivo_GameController::SwitchPlayer(int32_t /*PlayerIndex*/, bool /*DisableCurrentPlayer*/) {}

}  // namespace mtb
