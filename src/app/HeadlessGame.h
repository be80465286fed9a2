#pragma once
#include "app/CommandLine.h"
#include "platform/core/Engine.h"

namespace mtb::app {

// The engine a headless game command runs in: seeded from the command line, with the game's
// content registered. The game's log goes to stderr as the command line set it (warnings and
// errors always, info lines with --verbose), never into the command's report on stdout.
class HeadlessGame {
 public:
  explicit HeadlessGame(const CommonOptions& options);
  Engine& engine() { return engine_; }

 private:
  static EngineSettings Settings(const CommonOptions& options);
  Engine engine_;
};

}  // namespace mtb::app
