#pragma once
#include "app/CommandLine.h"

namespace mtb::app {

// mtb notifications [--json]: the local notifications pending in the data directory's file, as
// the game scheduled them (a damaged file is reported and read as empty).
int RunNotifications(const CommandArgs& args);

}  // namespace mtb::app
