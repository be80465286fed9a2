/*
 * Seeds the engine from the command line and registers the content once that engine has been
 * constructed.
 */
#include "app/HeadlessGame.h"

#include "content/RegisterContent.h"

namespace mtb::app {

EngineSettings HeadlessGame::Settings(const CommonOptions& options) {
  EngineSettings settings;
  settings.randomSeed = options.seed;
  return settings;
}

HeadlessGame::HeadlessGame(const CommonOptions& options) : engine_(Settings(options)) { RegisterAllContent(); }

}  // namespace mtb::app
