#pragma once
#include "app/CommandLine.h"

namespace mtb::app {

// mtb save show [--json]: loads (or creates) the save file and reports it.
// mtb save reset [--json]: deletes it and writes a fresh one, as the main menu's reset does.
int RunSave(const CommandArgs& args);

}  // namespace mtb::app
