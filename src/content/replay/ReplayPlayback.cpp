/*
 * Paces a recorded race against the viewer's clock by turning elapsed seconds into whole frames
 * run on the current engine. Start has to succeed first, because the over test, the stepping and
 * the result all read the race, request and start time it fills in. Timed advance and single steps
 * go through the same StepFrame, so both stop at the same point.
 */
#include "content/replay/ReplayPlayback.h"

#include <algorithm>
#include <cmath>

#include "content/replay/ReplayRun.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

namespace mtb {

std::unique_ptr<ReplayPlayback> ReplayPlayback::Start(const Replay& replay, std::string& error) {
  if (replay.kind != ReplayKind::Course) {
    error = "not a course race's replay";
    return nullptr;
  }
  std::unique_ptr<ReplayPlayback> playback(new ReplayPlayback());
  ReplayPlayback& p = *playback;
  p.replay_ = replay;
  p.request_ = RequestOf(p.replay_);
  p.request_.autopilot = false;
  Time::SetFixedDeltaTime(p.replay_.fixedSeconds);
  // The tape is created from inside StartRace, while the race is being built. The callback refers
  // to the heap object, so it is cleared as soon as StartRace returns.
  p.request_.onBuilt = [&p](BuiltRace& race) { p.tape_ = RaceTape::Play(race, p.replay_); };
  p.race_ = StartRace(p.request_, error);
  p.request_.onBuilt = nullptr;
  if (!p.race_) return nullptr;
  p.start_ = Time::timeAsDouble();
  return playback;
}

void ReplayPlayback::SetSpeed(float speed) { speed_ = std::clamp(speed, kMinSpeed, kMaxSpeed); }
void ReplayPlayback::Faster() { SetSpeed(speed_ * 2); }
void ReplayPlayback::Slower() { SetSpeed(speed_ / 2); }

bool ReplayPlayback::over() const { return RaceOver(*race_, request_, start_); }

bool ReplayPlayback::StepFrame() {
  if (over()) return false;
  Engine::Current().Frame(request_.frameSeconds);
  return true;
}

void ReplayPlayback::Idle() { Engine::Current().Frame(0); }

int ReplayPlayback::Advance(double seconds) {
  if (paused_ || !(seconds > 0)) return 0;
  // At speed 4 with 1/60 s frames, 0.01 s owes 2.4 frames: two run now and 0.4 waits for the next
  // call.
  owedFrames_ += seconds * speed_ / request_.frameSeconds;
  // A hair under a whole frame counts as one: 1/60 s at speed 1 is one frame, not none.
  const double whole = std::floor(owedFrames_ + 1e-6);
  // Rounding up by the 1e-6 can take slightly more than was owed, so the remainder is held at
  // zero.
  owedFrames_ = std::max(0.0, owedFrames_ - whole);
  int ran = 0;
  for (double k = 0; k < whole && StepFrame(); ++k) ++ran;
  return ran;
}

RaceResult ReplayPlayback::Result() const { return Summarise(*race_, Time::timeAsDouble() - start_); }

}  // namespace mtb
