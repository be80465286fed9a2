#pragma once
#include "app/CommandLine.h"

namespace mtb::app {

// mtb promo sync --server URL [...]: one headless start of the monetization layer against a
// product server, then the requested shows; a summary or one JSON object. Exit 0 when the
// catalogue was fetched, 1 when the start stopped, 2 on bad arguments.
int RunPromo(const CommandArgs& args);

}  // namespace mtb::app
