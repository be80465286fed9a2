#pragma once
#include "app/CommandLine.h"

namespace mtb::app {

// mtb replay FILE [--verify] [--json]: runs a recorded race again headless and prints its result
// as `mtb race` did; --verify compares every pose check. Exit 1 on a difference, 2 on a file that
// is not a readable replay.
int RunReplayCommand(const CommandArgs& args);

}  // namespace mtb::app
