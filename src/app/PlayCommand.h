#pragma once
#include "app/CommandLine.h"

namespace mtb::app {

// mtb play: the game in a window.
int RunPlay(const CommandArgs& args);

}  // namespace mtb::app
