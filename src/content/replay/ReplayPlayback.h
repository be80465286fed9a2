#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "content/race/RaceRun.h"
#include "content/race/RaceScene.h"
#include "content/replay/RaceTape.h"
#include "content/replay/ReplayFile.h"

namespace mtb {

class Text;

// A replay being watched: the race rebuilt in the current engine (a fresh one, seeded with the
// replay's seed) and driven from the recording. The viewer's time and the race's frames are
// apart: at any speed, paused or not, the race only ever runs whole frames of the recorded frame
// time, so it is the recorded race however it is watched.
class ReplayPlayback {
 public:
  static constexpr float kMinSpeed = 0.25f;
  static constexpr float kMaxSpeed = 4.0f;

  // A course race's replay, its race built here.
  static std::unique_ptr<ReplayPlayback> Start(const Replay& replay, std::string& error);
  // A replay whose race the caller enters itself (a level of the game, through the kit's scenes):
  // it hands the built race to Drive before the race's first frame, then says with Follow what
  // ends the race and what the player would do before each frame (close a tutorial card).
  static std::unique_ptr<ReplayPlayback> Prepare(const Replay& replay);
  void Drive(BuiltRace& race);
  void Follow(std::function<bool()> over, std::function<void()> beforeFrame);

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
  void SetPaused(bool paused);
  float speed() const { return speed_; }
  void SetSpeed(float speed);  // clamped to 0.25…4
  void Faster();               // 0.25 → 0.5 → 1 → 2 → 4
  void Slower();
  // What the HUD's corner says of the playback: "Paused", or the speed ("0.25x" … "4x").
  std::string StateLabel() const;
  Text* stateLabel() const { return stateLabel_.Get(); }

  bool over() const;
  RaceResult Result() const;
  const Replay& replay() const { return replay_; }
  const RaceTape* tape() const { return tape_.Get(); }
  BuiltRace& race() { return *race_; }

 private:
  ReplayPlayback() = default;
  void AddStateLabel();
  void ShowState();

  Replay replay_;
  RaceRequest request_;
  std::optional<BuiltRace> race_;
  Ref<RaceTape> tape_;
  std::function<bool()> over_;
  std::function<void()> beforeFrame_;
  double start_ = 0;
  double owedFrames_ = 0;
  float speed_ = 1;
  bool paused_ = false;
  Ref<Text> stateLabel_;
};

}  // namespace mtb
