#pragma once
#include "app/CommandLine.h"
#include "content/replay/ReplayFile.h"

namespace mtb::app {

// `mtb race` through the game kit: `--level N` (a number) plays level N of the gameplay scene as
// if chosen in level selection, `--survival` plays the survival level, `--rider K` enters through
// player selection with rider K. The player's rider rides on the race's autopilot; the run ends
// when the level's result screen shows (or at --time-limit), and the report adds what the kit
// made of it: rewards paid, the saved level and coins, the result panel and the kit's game state.
bool IsKitRace(const CommandArgs& args);
int RunKitRace(const CommandArgs& args);
// `mtb replay` of a kit race: the level played again in a copy of the data directory as the race
// found it, with the recorded inputs on the player's bike.
int ReplayKitRace(const CommandArgs& args, const Replay& replay);

}  // namespace mtb::app
