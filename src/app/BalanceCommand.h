#pragma once
#include "app/CommandLine.h"

namespace mtb::app {

// `mtb balance`: N seeded races per level of the game, headless, with the player's bike on the
// race autopilot, run in parallel worker processes; per level the rivals' finish rate, the
// autopilot's win rate, its median and 90th-percentile finishing times, crashes and respawns per
// kilometre, the longest time a bike was stuck and the coins a win pays. --markdown writes the
// report as docs/balance.md holds it.
int RunBalance(const CommandArgs& args);

}  // namespace mtb::app
