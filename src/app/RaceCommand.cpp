#include "app/RaceCommand.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "app/KitRaceCommand.h"
#include "content/RegisterContent.h"
#include "content/levels/LevelFile.h"
#include "content/race/RaceRun.h"
#include "content/race/RaceSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace mtb::app {
namespace {

// To `places` decimals, so the JSON shows 1837.85 rather than 1837.8500000000001.
double Rounded(double value, int places) {
  const double scale = std::pow(10.0, places);
  return std::round(value * scale) / scale;
}

RaceRequest ReadRequest(const CommandArgs& args) {
  RaceRequest request;
  const auto level = args.Value("level");
  if (!level) throw UsageError("--level NAME is required");
  const auto known = LevelFile::Available();
  if (std::find(known.begin(), known.end(), *level) == known.end()) throw UsageError("unknown level '" + *level + "'");
  request.level = *level;
  if (args.Has("opponents")) request.opponents = args.Integer("opponents", 0, 0, RaceSettings::kMaxOpponents);
  if (args.Has("countdown")) request.countdownSeconds = static_cast<float>(args.Number("countdown", 10, 0, 600));
  request.timeLimit = args.Number("time-limit", 600, 1, 86400);
  request.frameSeconds = args.common.FrameSeconds();
  return request;
}

void PrintJson(const RaceResult& result) {
  nlohmann::ordered_json bikes = nlohmann::ordered_json::array();
  for (const RaceBikeResult& b : result.bikes)
    bikes.push_back({{"name", b.name}, {"ai", b.ai}, {"pos", b.pos}, {"label", b.label},
                     {"completionTime", b.completionTime}, {"finished", b.finished},
                     {"distance", Rounded(b.distance, 2)}, {"crashes", b.crashes}, {"respawns", b.respawns},
                     {"restarts", b.restarts}});
  nlohmann::ordered_json out;
  out["bikes"] = bikes;
  out["race"] = {{"clock", Rounded(result.clock, 2)},
                 {"checkpointsPassed", result.checkpointsPassed},
                 {"checkpointsTotal", result.checkpointsTotal},
                 {"win", result.win},
                 {"coinGain", Rounded(result.coinGain, 2)},
                 {"bonus", result.bonus}};
  std::printf("%s\n", out.dump(2).c_str());
}

void PrintTable(const RaceResult& result) {
  std::printf("%-16s %-6s %4s %-6s %8s %8s %9s %7s %8s %8s\n", "bike", "rider", "pos", "label", "time", "finished",
              "distance", "crashes", "respawns", "restarts");
  for (const RaceBikeResult& b : result.bikes)
    std::printf("%-16s %-6s %4d %-6s %8d %8s %9.1f %7d %8d %8d\n", b.name.c_str(), b.ai ? "AI" : "player", b.pos,
                b.label.c_str(), b.completionTime, b.finished ? "yes" : "no", b.distance, b.crashes, b.respawns,
                b.restarts);
  std::printf("race clock %.1f (%.1f s of game time), checkpoints %d/%d, %s, coin gain %.1f (bonus %.0f)\n",
              result.clock, result.gameSeconds, result.checkpointsPassed, result.checkpointsTotal,
              !result.decided ? "not decided" : (result.win ? "win" : "loss"), result.coinGain, result.bonus);
  if (!result.allFinished) std::printf("time limit reached before every bike finished\n");
}

}  // namespace

int RunRace(const CommandArgs& args) {
  if (IsKitRace(args)) return RunKitRace(args);  // a level of the game, played through the kit
  const RaceRequest request = ReadRequest(args);
  Log::SetEcho(false);  // the run's own log lines stay out of the report
  EngineSettings settings;
  settings.randomSeed = args.common.seed;
  Engine engine(settings);
  RegisterAllContent();
  std::string error;
  const auto result = RunRace(request, error);
  if (!result) {
    std::fprintf(stderr, "mtb race: %s\n", error.c_str());
    return 1;
  }
  if (args.Has("json"))
    PrintJson(*result);
  else
    PrintTable(*result);
  return result->allFinished ? 0 : 1;
}

}  // namespace mtb::app
