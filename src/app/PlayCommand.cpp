/*
 * Turns the command line into one DesktopOptions and hands it to RunDesktopGame, whose return
 * value becomes the exit code. Options that contradict each other throw UsageError before the game
 * is run, while a replay that cannot be loaded is reported on stderr and returns 2.
 */
#include "app/PlayCommand.h"

#include <cstdio>

#include "app/DesktopGame.h"
#include "content/kit/KitLevel.h"
#include "content/replay/ReplayStore.h"

namespace mtb::app {
namespace {

// "1280x720" → width and height, each 320…7680.
void ReadWindowSize(const std::string& text, WindowSettings& window) {
  // Without an x both halves stay empty and fail the test below; 1280x720 splits at index 4 into
  // 1280 and 720.
  const size_t x = text.find('x');
  const auto width = x == std::string::npos ? std::nullopt : ParseNumber(text.substr(0, x));
  const auto height = x == std::string::npos ? std::nullopt : ParseNumber(text.substr(x + 1));
  // The limits are tested before the casts to int, so a huge number never reaches them; the
  // comparison with the cast value then rejects fractions such as 800.5.
  if (!width || !height || *width < 320 || *height < 240 || *width > 7680 || *height > 4320 ||
      *width != static_cast<int>(*width) || *height != static_cast<int>(*height))
    throw UsageError("--windowed needs WIDTHxHEIGHT in pixels (320x240 to 7680x4320), not '" + text + "'");
  window.width = static_cast<int>(*width);
  window.height = static_cast<int>(*height);
}

}  // namespace

int RunPlay(const CommandArgs& args) {
  DesktopOptions options;
  options.seed = args.common.seed;
  if (auto scene = args.Value("scene")) options.scene = *scene;
  if (args.Has("level")) {
    if (!options.scene.empty()) throw UsageError("--scene and --level both choose where to start: give one");
    std::string error;
    const auto settings = GameplaySettings::Load(error);
    if (!settings) throw std::runtime_error(error);
    // The highest level accepted is the number of levels in the settings, which is why they are
    // loaded first.
    options.level = args.Integer("level", 1, 1, static_cast<int>(settings->levels.size()));
  }
  if (auto size = args.Value("windowed")) ReadWindowSize(*size, options.window);
  if (args.Has("fullscreen")) {
    if (args.Has("windowed")) throw UsageError("--windowed and --fullscreen: give one");
    options.window.fullscreen = true;
  }
  options.touch = args.Has("touch");
  if (auto file = args.Value("screenshot")) options.screenshot = *file;
  if (args.Has("after") && !options.screenshot) throw UsageError("--after S goes with --screenshot FILE");
  options.screenshotAfter = args.Number("after", 3, 0, 3600);
  if (auto script = args.Value("script")) {
    if (options.screenshot) throw UsageError("--script takes its screenshots with its own screenshot command");
    options.script = *script;
  }
  if (auto file = args.Value("replay")) {
    // Reads the options filled in above, so this test has to follow the scene, level and script
    // handling.
    if (!options.scene.empty() || options.level || options.script)
      throw UsageError("--replay FILE shows a recorded race: not with --scene, --level or --script");
    std::string error;
    options.replay = ReplayStore::LoadReplay(*file, error);
    if (!options.replay) {
      std::fprintf(stderr, "mtb play: %s\n", error.c_str());
      return 2;
    }
  }
  return RunDesktopGame(options);
}

}  // namespace mtb::app
