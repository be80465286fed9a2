/*
 * Records what the player's hub held at each physics step, or feeds a recording back into it,
 * while collecting the poses for a ghost. LateUpdate settles the hub state for the coming steps
 * and keeps it in pending_; FixedUpdate books that state once per step and compares or stores pose
 * hashes. Both share steps_, which also indexes poses_ and the checkpoint steps. MakeGhost later
 * cuts the part after the release out of these lists.
 */
#include "content/replay/RaceTape.h"

#include <bit>

#include "bike/MobileInputController.h"
#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "bike/keyboardControls.h"
#include "content/race/RaceRun.h"
#include "content/race/RaceScene.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "race/MTBManager.h"

namespace mtb {

RaceTape* RaceTape::Record(BuiltRace& race) {
  if (!race.player.root) return nullptr;
  BuildBatch batch;
  RaceTape* tape = race.player.root->AddComponent<RaceTape>();
  tape->hub_ = race.player.hub;
  // The player's body must go in first: FixedUpdate takes the ghost's poses from the front of this
  // list. The rivals follow in a fixed order because PoseHash depends on it.
  tape->bodies_.push_back(race.player.body);
  for (const BuiltBike& rival : race.opponents) tape->bodies_.push_back(rival.body);
  // By value: the built race may move after this.
  Ref<MTBManager> manager = race.race;
  tape->passedCheckpoints_ = [manager, checkpoints = race.checkpoints] {
    return manager ? PassedCheckpoints(*manager, checkpoints) : 0;
  };
  tape->raceStarted_ = [manager] { return manager && manager->startGame; };
  tape->raceDecided_ = [manager] { return manager && manager->IsGameOver(); };
  Ref<bicycle_code> bike = race.player.bike;
  tape->completionTime_ = [bike] { return bike && bike->IsRaceComplete() ? bike->completionTime : -1; };
  return tape;
}

RaceTape* RaceTape::Play(BuiltRace& race, const Replay& replay) {
  // The recording drives the bike in its drivers' place.
  if (race.controls.touch) race.controls.touch->SetEnabled(false);
  // With the drivers left on, they would write to the same hub as the tape.
  if (race.controls.keyboard) race.controls.keyboard->SetEnabled(false);
  RaceTape* tape = Record(race);
  // Setting source_ is what turns a recording tape into a playing one. It is a pointer, not a
  // copy.
  if (tape) tape->source_ = &replay;
  return tape;
}

// Mixes 13 floats per body by their bits, so even 0.0 and -0.0 differ. A missing body adds a
// marker instead of being skipped, so that losing one changes the hash.
uint64_t RaceTape::PoseHash(const std::vector<Ref<Rigidbody>>& bodies) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](float value) {
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
      h ^= (bits >> (8 * i)) & 0xffu;
      h *= 1099511628211ull;
    }
  };
  for (const Ref<Rigidbody>& body : bodies) {
    if (!body) {
      mix(-1.0f);
      continue;
    }
    const Vector3 p = body->position(), v = body->velocity(), w = body->angularVelocity();
    const Quaternion q = body->rotation();
    for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w, v.x, v.y, v.z, w.x, w.y, w.z}) mix(f);
  }
  return h;
}

HubSample RaceTape::Read() const {
  HubSample s;
  if (!hub_) return s;
  s.Vertical = hub_->Vertical;
  s.Horizontal = hub_->Horizontal;
  s.VerticalMassShift = hub_->VerticalMassShift;
  s.HorizontalMassShift = hub_->HorizontalMassShift;
  s.rearBrakeOn = hub_->rearBrakeOn;
  s.restartBike = hub_->restartBike;
  s.fullRestartBike = hub_->fullRestartBike;
  s.reverse = hub_->reverse;
  return s;
}

void RaceTape::Write(const HubSample& s) {
  if (!hub_) return;
  hub_->Vertical = s.Vertical;
  hub_->Horizontal = s.Horizontal;
  hub_->VerticalMassShift = s.VerticalMassShift;
  hub_->HorizontalMassShift = s.HorizontalMassShift;
  hub_->rearBrakeOn = s.rearBrakeOn;
  hub_->restartBike = s.restartBike;
  hub_->fullRestartBike = s.fullRestartBike;
  hub_->reverse = s.reverse;
}

// Walks forward from the run used last instead of searching from the start. With runs of 30 and 20
// steps, step 29 is in the first and step 30 moves to the second, which then starts at 30. Steps
// past the end keep the last sample.
const HubSample& RaceTape::SourceSample(uint32_t step) {
  static const HubSample kNone;
  const std::vector<HubRun>& runs = source_->runs;
  if (runs.empty()) return kNone;
  while (sourceRun_ + 1 < runs.size() && step >= sourceRunStart_ + runs[sourceRun_].steps) {
    sourceRunStart_ += runs[sourceRun_].steps;
    ++sourceRun_;
  }
  return runs[sourceRun_].sample;
}

// Prepares the sample for step 0, so that steps run ahead of the first LateUpdate have one.
void RaceTape::Start() {
  if (source_) Write(SourceSample(steps_));
  pending_ = Read();
}

void RaceTape::FixedUpdate() {
  // Runs at steps 0, 50, 100 and so on, before this step is counted. In playback the first
  // difference is kept, and comparing stops there.
  if (steps_ % kStepsPerCheck == 0) {
    const uint64_t hash = PoseHash(bodies_);
    if (!source_) {
      replay.checks.push_back({steps_, hash});
    } else if (!mismatch_) {
      while (nextCheck_ < source_->checks.size() && source_->checks[nextCheck_].step < steps_) ++nextCheck_;
      if (nextCheck_ < source_->checks.size() && source_->checks[nextCheck_].step == steps_ &&
          source_->checks[nextCheck_].hash != hash)
        mismatch_ = ReplayMismatch{steps_, source_->checks[nextCheck_].hash, hash};
    }
  }
  // Several steps in one frame append the same pending_, which merely lengthens the run.
  if (!source_) replay.Append(pending_);
  if (!raceStartStep_ && raceStarted_()) raceStartStep_ = steps_;
  if (bodies_.front()) poses_.push_back({bodies_.front()->position(), bodies_.front()->rotation()});
  // Checkpoints newly counted in the same step share its number.
  const int passed = passedCheckpoints_();
  while (static_cast<int>(checkpointSteps_.size()) < passed) checkpointSteps_.push_back(steps_);
  ++steps_;
}

void RaceTape::LateUpdate() {
  // Written once per frame, so a frame with several steps plays them all from the sample of its
  // first.
  if (source_) Write(SourceSample(steps_));
  pending_ = Read();
}

std::optional<GhostRun> RaceTape::MakeGhost(const std::string& level) const {
  const int time = completionTime_();
  // Besides a finished, decided race, this needs a pose at the release step, so the ghost has at
  // least one pose.
  if (time < 0 || !raceDecided_() || !raceStartStep_ || *raceStartStep_ >= poses_.size()) return std::nullopt;
  if (static_cast<int>(checkpointSteps_.size()) != passedCheckpoints_()) return std::nullopt;  // counted next step
  const uint32_t start = *raceStartStep_;
  GhostRun ghost;
  ghost.level = level;
  ghost.completionTime = time;
  ghost.fixedSeconds = Time::fixedDeltaTime();
  // Steps become relative to the release: with a release at 500, a checkpoint at 620 is stored as
  // 120. One counted before the release becomes 0, as the unsigned subtraction would wrap.
  for (uint32_t step : checkpointSteps_) ghost.checkpointSteps.push_back(step > start ? step - start : 0);
  ghost.poses.assign(poses_.begin() + start, poses_.end());
  return ghost;
}

}  // namespace mtb
