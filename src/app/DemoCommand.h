/*
 * Declares the demo command's entry point, which returns the exit status.
 */
#pragma once
#include "app/CommandLine.h"

namespace mtb::app {

int RunDemo(const CommandArgs& args);

}  // namespace mtb::app
