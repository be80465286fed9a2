#pragma once
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace mtb::app {

// One `mtb` subcommand. Every command is listed in the table in Commands.cpp, which is what
// `mtb --help` prints, so the help cannot drift from the code.
struct CommandSpec {
  std::string name;
  std::string usage;    // the arguments after the name, e.g. "[--seconds S]"
  std::string summary;  // one line for --help
  std::vector<OptionSpec> options;
  int minPositional = 0;
  int maxPositional = 0;
  int (*run)(const CommandArgs& args) = nullptr;  // exit status
};

const std::vector<CommandSpec>& AllCommands();
int Main(int argc, char** argv);

}  // namespace mtb::app
