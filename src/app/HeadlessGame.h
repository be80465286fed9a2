#pragma once
#include "app/CommandLine.h"
#include "platform/core/Engine.h"

namespace mtb::app {

// The engine a headless game command runs in: seeded from the command line, with the game's
// content registered and the run's own log lines kept out of the command's report.
class HeadlessGame {
 public:
  explicit HeadlessGame(const CommonOptions& options);
  Engine& engine() { return engine_; }

 private:
  static EngineSettings Quiet(const CommonOptions& options);
  Engine engine_;
};

}  // namespace mtb::app
