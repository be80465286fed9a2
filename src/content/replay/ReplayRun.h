#pragma once
#include <optional>
#include <string>

#include "content/race/RaceRun.h"
#include "content/replay/RaceTape.h"
#include "content/replay/ReplayFile.h"

namespace mtb {

struct ReplayOutcome {
  RaceResult result;
  std::optional<ReplayMismatch> mismatch;  // the first pose check that differed
  uint32_t steps = 0;                      // physics steps run
};

// The race request a course replay was recorded with.
RaceRequest RequestOf(const Replay& replay);

// The header of a recording of `request` run with `seed`: the build, level, frame and step times,
// limits and the time of recording (the rider is the race's to fill in).
Replay ReplayHeader(const RaceRequest& request, uint32_t seed);

// Runs a course race's replay headless in the current engine, which must be a fresh one seeded
// with the replay's seed. nullopt and `error` when the race cannot be built.
std::optional<ReplayOutcome> RunReplay(const Replay& replay, std::string& error);

}  // namespace mtb
