/*
 * Loads a recorded race, runs it again headless and prints the outcome. A file that cannot be
 * loaded and a course race that cannot be run both return 2; otherwise the exit code comes from
 * ReportVerification or, for other kinds of replay, from ReplayKitRace.
 */
#include "app/ReplayCommand.h"

#include <cstdio>

#include "app/HeadlessGame.h"
#include "app/KitRaceCommand.h"
#include "app/RaceReport.h"
#include "app/ReplayRecording.h"
#include "content/replay/ReplayRun.h"
#include "content/replay/ReplayStore.h"

namespace mtb::app {

int RunReplayCommand(const CommandArgs& args) {
  const std::string file = args.positional().front();
  std::string error;
  const auto replay = ReplayStore::LoadReplay(file, error);
  if (!replay) {
    std::fprintf(stderr, "mtb replay: %s\n", error.c_str());
    return 2;
  }
  // Leaves before a HeadlessGame is built here, and passes on the arguments without the seed
  // override below.
  if (replay->kind != ReplayKind::Course) return ReplayKitRace(args, *replay);
  CommonOptions common = args.common;
  common.seed = replay->seed;  // the race's own seed, whatever the command line says
  HeadlessGame game(common);
  const auto outcome = RunReplay(*replay, error);
  if (!outcome) {
    std::fprintf(stderr, "mtb replay: %s: %s\n", file.c_str(), error.c_str());
    return 2;
  }
  if (args.Has("json")) {
    std::printf("%s\n", RaceResultJson(outcome->result).dump(2).c_str());
  } else {
    std::printf("replay of %s by %s, recorded by build %s (seed %u, %u steps)\n", replay->level.c_str(),
                replay->rider.c_str(), replay->buildVersion.c_str(), replay->seed, replay->StepCount());
    PrintRaceTable(outcome->result);
  }
  // Comes after the printing, so a run that differs from its recording still shows its result.
  return ReportVerification(*replay, outcome->mismatch, outcome->steps, args.Has("verify"), args.Has("json"));
}

}  // namespace mtb::app
