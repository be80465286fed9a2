/*
 * Turns the viewer's elapsed time into whole engine frames of a recorded race. Start builds a
 * course race itself; otherwise Prepare, Drive and Follow must be called in that order, and over()
 * stays true until both a race and an end condition are set. Advance adds up owed frames and
 * spends them through StepFrame, which checks the end condition, runs the before-frame hook, then
 * steps the engine. Speed and pause only change how many frames are owed, never the length of a
 * race frame.
 */
#include "content/replay/ReplayPlayback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/replay/ReplayRun.h"
#include "platform/core/Engine.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mtb {

std::unique_ptr<ReplayPlayback> ReplayPlayback::Start(const Replay& replay, std::string& error) {
  if (replay.kind != ReplayKind::Course) {
    error = "not a course race's replay";
    return nullptr;
  }
  std::unique_ptr<ReplayPlayback> playback = Prepare(replay);
  ReplayPlayback& p = *playback;
  p.request_ = RequestOf(p.replay_);
  p.request_.autopilot = false;
  Time::SetFixedDeltaTime(p.replay_.fixedSeconds);
  std::optional<BuiltRace> race;
  // The tape attaches from inside StartRace, through this hook, while the race is still a local
  // there. The hook is cleared afterwards, as the request is kept for RaceOver.
  p.request_.onBuilt = [&p](BuiltRace& built) { p.tape_ = RaceTape::Play(built, p.replay_); };
  race = StartRace(p.request_, error);
  p.request_.onBuilt = nullptr;
  if (!race) return nullptr;
  p.race_ = std::move(race);
  p.start_ = Time::timeAsDouble();
  // Capturing p by reference holds because the playback lives on the heap: moving the unique_ptr
  // leaves its address unchanged.
  p.over_ = [&p] { return RaceOver(*p.race_, p.request_, p.start_); };
  p.AddStateLabel();
  return playback;
}

std::unique_ptr<ReplayPlayback> ReplayPlayback::Prepare(const Replay& replay) {
  std::unique_ptr<ReplayPlayback> playback(new ReplayPlayback());
  playback->replay_ = replay;
  playback->request_.frameSeconds = replay.frameSeconds;
  return playback;
}

void ReplayPlayback::Drive(BuiltRace& race) {
  Time::SetFixedDeltaTime(replay_.fixedSeconds);
  tape_ = RaceTape::Play(race, replay_);
  race_ = race;
}

void ReplayPlayback::Follow(std::function<bool()> over, std::function<void()> beforeFrame) {
  start_ = Time::timeAsDouble();
  over_ = std::move(over);
  beforeFrame_ = std::move(beforeFrame);
  AddStateLabel();
}

void ReplayPlayback::AddStateLabel() {
  // Without a HUD canvas no label is made, and ShowState then does nothing.
  if (!race_ || !race_->hud.canvas) return;
  BuildBatch batch;
  RectTransform* rect = RectTransform::Create("ReplayState", race_->hud.canvas->transform());
  rect->SetAnchorMin(Vector2(1, 1));
  rect->SetAnchorMax(Vector2(1, 1));
  rect->SetSizeDelta(Vector2(220, 50));
  rect->SetAnchoredPosition(Vector2(-130, -40));
  Text* label = rect->gameObject()->AddComponent<Text>();
  label->fontSize = 32;
  label->alignment = TextAnchor::MiddleRight;
  stateLabel_ = label;
  ShowState();
}

std::string ReplayPlayback::StateLabel() const {
  if (paused_) return "Paused";
  char text[16];
  std::snprintf(text, sizeof text, "%gx", static_cast<double>(speed_));
  return text;
}

void ReplayPlayback::ShowState() {
  if (Text* label = stateLabel_) label->SetText(StateLabel());
}

void ReplayPlayback::SetPaused(bool paused) {
  paused_ = paused;
  ShowState();
}

void ReplayPlayback::SetSpeed(float speed) {
  speed_ = std::clamp(speed, kMinSpeed, kMaxSpeed);
  ShowState();
}
void ReplayPlayback::Faster() { SetSpeed(speed_ * 2); }
void ReplayPlayback::Slower() { SetSpeed(speed_ / 2); }

bool ReplayPlayback::over() const { return !race_ || !over_ || over_(); }

bool ReplayPlayback::StepFrame() {
  if (over()) return false;
  if (beforeFrame_) beforeFrame_();
  Engine::Current().Frame(request_.frameSeconds);
  return true;
}

void ReplayPlayback::Idle() { Engine::Current().Frame(0); }

int ReplayPlayback::Advance(double seconds) {
  // Written as a negation so that NaN is turned away along with zero and negative times.
  if (paused_ || !(seconds > 0)) return 0;
  // Fractions carry over between calls: at 60 race frames a second, 1/60 s at speed 0.25 owes a
  // quarter frame, so one runs every fourth call.
  owedFrames_ += seconds * speed_ / request_.frameSeconds;
  // A hair under a whole frame counts as one: 1/60 s at speed 1 is one frame, not none.
  const double whole = std::floor(owedFrames_ + 1e-6);
  // The tolerance can make whole slightly larger than the debt, so the remainder is held at zero.
  owedFrames_ = std::max(0.0, owedFrames_ - whole);
  int ran = 0;
  for (double k = 0; k < whole && StepFrame(); ++k) ++ran;
  return ran;
}

// Needs a built race, since race_ is dereferenced unchecked.
RaceResult ReplayPlayback::Result() const { return Summarise(*race_, Time::timeAsDouble() - start_); }

}  // namespace mtb
