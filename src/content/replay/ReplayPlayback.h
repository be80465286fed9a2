#pragma once
#include <memory>
#include <optional>
#include <string>

#include "content/race/RaceRun.h"
#include "content/race/RaceScene.h"
#include "content/replay/RaceTape.h"
#include "content/replay/ReplayFile.h"

namespace mtb {

// A course race's replay being watched: the race rebuilt in the current engine (a fresh one,
// seeded with the replay's seed) and driven from the recording. The viewer's time and the race's
// frames are apart: at any speed, paused or not, the race only ever runs whole frames of the
// recorded frame time, so it is the recorded race however it is watched.
class ReplayPlayback {
 public:
  static constexpr float kMinSpeed = 0.25f;
  static constexpr float kMaxSpeed = 4.0f;

  static std::unique_ptr<ReplayPlayback> Start(const Replay& replay, std::string& error);

  // The viewer's `seconds` have passed: runs the race frames they are worth at the current speed
  // (none while paused or once the race is over) and returns how many ran. A window calls Idle
  // when it ran none, so the view is drawn every frame.
  int Advance(double seconds);
  // One frame of the race now, paused or not (stepping through a paused replay).
  bool StepFrame();
  // A frame of no game time, for a window to draw (and read its keys) between the race's frames:
  // no physics step runs and nothing moves, so the race stays the recorded one.
  void Idle();

  bool paused() const { return paused_; }
  void SetPaused(bool paused) { paused_ = paused; }
  float speed() const { return speed_; }
  void SetSpeed(float speed);  // clamped to 0.25…4
  void Faster();               // 0.25 → 0.5 → 1 → 2 → 4
  void Slower();

  bool over() const;
  RaceResult Result() const;
  const Replay& replay() const { return replay_; }
  const RaceTape* tape() const { return tape_.Get(); }
  BuiltRace& race() { return *race_; }

 private:
  ReplayPlayback() = default;

  Replay replay_;
  RaceRequest request_;
  std::optional<BuiltRace> race_;
  Ref<RaceTape> tape_;
  double start_ = 0;
  double owedFrames_ = 0;
  float speed_ = 1;
  bool paused_ = false;
};

}  // namespace mtb
