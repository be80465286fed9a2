#pragma once
#include <cstdint>

namespace mtb::race {

// State of the race screens, carried by the race manager's game-state event. Distinct from the
// kit's mtb::GameState, which tracks the level rather than the screens.
enum class GameState : int32_t { PAUSE = 0, PLAY = 1, GAMEOVER = 2, RESTART = 3, LAVELLOADING = 4 };

// What the race manager's objective event reports.
enum class ObjectiveType : int32_t { FINISH = 0, CHECKPOINT = 1 };

}  // namespace mtb::race
