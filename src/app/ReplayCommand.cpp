#include "app/ReplayCommand.h"

#include <cstdio>

#include "app/HeadlessGame.h"
#include "app/RaceReport.h"
#include "content/replay/ReplayRun.h"
#include "content/replay/ReplayStore.h"
#include "platform/core/Application.h"

namespace mtb::app {

int RunReplayCommand(const CommandArgs& args) {
  const std::string file = args.positional().front();
  std::string error;
  const auto replay = ReplayStore::LoadReplay(file, error);
  if (!replay) {
    std::fprintf(stderr, "mtb replay: %s\n", error.c_str());
    return 2;
  }
  if (replay->kind != ReplayKind::Course) {
    std::fprintf(stderr, "mtb replay: %s: a level of the game played through the kit cannot be replayed headless yet\n",
                 file.c_str());
    return 2;
  }
  CommonOptions common = args.common;
  common.seed = replay->seed;  // the race's own seed, whatever the command line says
  HeadlessGame game(common);
  const auto outcome = RunReplay(*replay, error);
  if (!outcome) {
    std::fprintf(stderr, "mtb replay: %s: %s\n", file.c_str(), error.c_str());
    return 2;
  }
  const bool verify = args.Has("verify");
  if (args.Has("json")) {
    std::printf("%s\n", RaceResultJson(outcome->result).dump(2).c_str());
  } else {
    std::printf("replay of %s by %s, recorded by build %s (seed %u, %u steps)\n", replay->level.c_str(),
                replay->rider.c_str(), replay->buildVersion.c_str(), replay->seed, replay->StepCount());
    PrintRaceTable(outcome->result);
  }
  if (!verify) return 0;

  const char* older = replay->buildVersion != Application::version() ? " (recorded by another build: " : "";
  if (outcome->mismatch) {
    const ReplayMismatch& m = *outcome->mismatch;
    std::fprintf(stderr,
                 "mtb replay: differs from its recording at step %u (%.2f s): pose check %016llx, recorded %016llx%s%s%s\n",
                 m.step, m.step * replay->fixedSeconds, static_cast<unsigned long long>(m.actual),
                 static_cast<unsigned long long>(m.expected), older, *older ? replay->buildVersion.c_str() : "",
                 *older ? ")" : "");
    return 1;
  }
  if (outcome->steps != replay->StepCount()) {
    std::fprintf(stderr, "mtb replay: ran %u steps, the recording has %u%s%s%s\n", outcome->steps,
                 replay->StepCount(), older, *older ? replay->buildVersion.c_str() : "", *older ? ")" : "");
    return 1;
  }
  if (!args.Has("json"))
    std::printf("verified: %zu pose checks over %u steps match the recording\n", replay->checks.size(), outcome->steps);
  return 0;
}

}  // namespace mtb::app
