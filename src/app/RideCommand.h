/*
 * Declares the entry point of `mtb ride`, returning its exit code.
 */
#pragma once
#include "app/CommandLine.h"

namespace mtb::app {

int RunRide(const CommandArgs& args);

}  // namespace mtb::app
