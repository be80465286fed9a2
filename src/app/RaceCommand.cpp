/*
 * Turns the command line into one headless race and prints its result as JSON or as a table. The
 * request is checked first, then the game, the recorder and the engine counters are set up, and
 * the recorder joins the race through the onBuilt callback. A race run here returns 0 only when
 * every bike finished.
 */
#include "app/RaceCommand.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/HeadlessGame.h"
#include "app/KitRaceCommand.h"
#include "app/RaceReport.h"
#include "app/ReplayRecording.h"
#include "content/replay/ReplayRun.h"
#include "app/RaceStats.h"
#include "content/levels/LevelFile.h"
#include "content/race/RaceRun.h"
#include "content/race/RaceSettings.h"

namespace mtb::app {
namespace {

RaceRequest ReadRequest(const CommandArgs& args) {
  RaceRequest request;
  const auto level = args.Value("level");
  if (!level) throw UsageError("--level NAME is required");
  const auto known = LevelFile::Available();
  if (std::find(known.begin(), known.end(), *level) == known.end()) throw UsageError("unknown level '" + *level + "'");
  request.level = *level;
  // Set only when given, so that without the option RaceRequest keeps its own default instead of
  // the fallback passed here.
  if (args.Has("opponents")) request.opponents = args.Integer("opponents", 0, 0, RaceSettings::kMaxOpponents);
  if (args.Has("countdown")) request.countdownSeconds = static_cast<float>(args.Number("countdown", 10, 0, 600));
  request.timeLimit = args.Number("time-limit", 600, 1, 86400);
  request.effort = static_cast<float>(args.Number("effort", 1, 0, 1));
  request.frameSeconds = args.common.FrameSeconds();
  return request;
}

}  // namespace

int RunRace(const CommandArgs& args) {
  if (IsKitRace(args)) return RunKitRace(args);  // a level of the game, played through the kit
  RaceRequest request = ReadRequest(args);
  HeadlessGame game(args.common);
  RaceRecording recording(ReplayHeader(request, args.common.seed), request.level, args.Has("ghost"));
  request.onBuilt = [&](BuiltRace& race) { recording.Attach(race); };
  // Declared after the game, so counting starts once the game is set up and is switched off before
  // the game is torn down.
  const RaceStatsRun statsRun(args.Has("stats"));
  const bool stats = statsRun.on();
  std::string error;
  // The overload that takes a RaceRequest, not this function again.
  const auto result = RunRace(request, error);
  if (!result) {
    std::fprintf(stderr, "mtb race: %s\n", error.c_str());
    return 1;
  }
  // Must come before the output, because PrintSummary names the file saved here.
  recording.Keep();
  if (args.Has("json")) {
    nlohmann::ordered_json out = RaceResultJson(*result);
    if (recording.withGhost()) out["ghost"] = recording.GapsJson();
    if (stats) out["stats"] = RaceStatsJson();
    std::printf("%s\n", out.dump(2).c_str());
  } else {
    PrintRaceTable(*result);
    recording.PrintSummary();
    if (!result->allFinished) std::printf("time limit reached before every bike finished\n");
    if (stats) PrintRaceStats();
  }
  return result->allFinished ? 0 : 1;
}

}  // namespace mtb::app
