#pragma once
#include "app/CommandLine.h"

namespace mtb::app {

// `mtb levels [--json]`: the game's levels and survival level with their length, climb, rivals,
// time limit and rewards; a level the game refuses is listed with its problems.
int RunLevels(const CommandArgs& args);

// `mtb level check FILE...`: validates level files without playing them. Exit 0 when every file
// is good, 1 with one problem a line otherwise, 2 when a file cannot be read.
int RunLevel(const CommandArgs& args);

}  // namespace mtb::app
