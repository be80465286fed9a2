/*
 * Converts between a race request and a replay's header, and plays a replay to its end as fast as
 * frames can run. The two conversions mirror each other: an unset opponent count or countdown is
 * stored as -1, and a negative value reads back as unset.
 */
#include "content/replay/ReplayRun.h"

#include <ctime>

#include "content/replay/ReplayPlayback.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"

namespace mtb {

RaceRequest RequestOf(const Replay& replay) {
  RaceRequest request;
  request.level = replay.level;
  if (replay.opponents >= 0) request.opponents = replay.opponents;
  if (replay.countdownSeconds >= 0) request.countdownSeconds = replay.countdownSeconds;
  request.timeLimit = replay.timeLimit;
  request.frameSeconds = replay.frameSeconds;
  return request;
}

Replay ReplayHeader(const RaceRequest& request, uint32_t seed) {
  Replay replay;
  replay.kind = ReplayKind::Course;
  replay.buildVersion = Application::version();
  replay.level = request.level;
  replay.seed = seed;
  replay.frameSeconds = request.frameSeconds;
  // Read from the engine's clock rather than the request, so the step length must already be set
  // when this is called.
  replay.fixedSeconds = Time::fixedDeltaTime();
  replay.timeLimit = request.timeLimit;
  replay.opponents = request.opponents.value_or(-1);
  replay.countdownSeconds = request.countdownSeconds.value_or(-1.0f);
  replay.recordedAtUnixSeconds = static_cast<int64_t>(std::time(nullptr));
  return replay;
}

std::optional<ReplayOutcome> RunReplay(const Replay& replay, std::string& error) {
  auto playback = ReplayPlayback::Start(replay, error);
  if (!playback) return std::nullopt;
  // The body is empty because StepFrame does the work and returns false once the race is over.
  while (playback->StepFrame()) {
  }
  ReplayOutcome outcome;
  outcome.result = playback->Result();
  // Without a tape the outcome keeps its defaults: no mismatch and zero steps.
  if (const RaceTape* tape = playback->tape()) {
    outcome.mismatch = tape->mismatch();
    outcome.steps = tape->steps();
  }
  return outcome;
}

}  // namespace mtb
