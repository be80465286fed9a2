#pragma once
#include "app/CommandLine.h"

namespace mtb::app {

// mtb script FILE|-: runs a scene script headless (see ScriptRunner for the language). Exit 0 when
// every command succeeded, 1 at the first failed expectation or missing object (with its line),
// 2 on a syntax error (nothing runs).
int RunScript(const CommandArgs& args);

}  // namespace mtb::app
