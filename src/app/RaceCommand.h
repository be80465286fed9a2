/*
 * Declares the entry point of `mtb race`, returning its exit code.
 */
#pragma once
#include "app/CommandLine.h"

namespace mtb::app {

int RunRace(const CommandArgs& args);

}  // namespace mtb::app
