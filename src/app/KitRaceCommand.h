#pragma once
#include "app/CommandLine.h"

namespace mtb::app {

// `mtb race` through the game kit: `--level N` (a number) plays level N of the gameplay scene as
// if chosen in level selection, `--survival` plays the survival level, `--rider K` enters through
// player selection with rider K. The player's rider rides on the race's autopilot; the run ends
// when the level's result screen shows (or at --time-limit), and the report adds what the kit
// made of it: rewards paid, the saved level and coins, the result panel and the kit's game state.
bool IsKitRace(const CommandArgs& args);
int RunKitRace(const CommandArgs& args);

}  // namespace mtb::app
