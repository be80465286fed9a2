#include "app/HeadlessGame.h"

#include "content/RegisterContent.h"
#include "platform/core/Log.h"

namespace mtb::app {

EngineSettings HeadlessGame::Quiet(const CommonOptions& options) {
  Log::SetEcho(false);  // before the engine starts, so nothing it logs reaches the report
  EngineSettings settings;
  settings.randomSeed = options.seed;
  return settings;
}

HeadlessGame::HeadlessGame(const CommonOptions& options) : engine_(Quiet(options)) { RegisterAllContent(); }

}  // namespace mtb::app
