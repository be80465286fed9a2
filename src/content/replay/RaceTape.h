#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "content/replay/GhostRun.h"
#include "content/replay/ReplayFile.h"
#include "platform/core/Behaviour.h"

namespace mtb {

class Rigidbody;
class controlHub;
struct BuiltRace;

// Where a replay that was played back first left the race it recorded.
struct ReplayMismatch {
  uint32_t step = 0;      // physics step of the first pose check that differed
  uint64_t expected = 0;  // what the recording had
  uint64_t actual = 0;    // what this run has
};

// Records the player's controlHub per physics step with a pose check every second, or plays a
// recording back into the hub and compares the checks. Either way it keeps the player's poses and
// the steps at which the player passed each checkpoint (what a ghost is made of).
//
// The drivers write the hub during Update, so what the next physics steps will use is the hub as
// LateUpdate finds it: the tape samples (or writes) it there, and counts it once for every step.
class RaceTape final : public Behaviour {
 public:
  static constexpr uint32_t kStepsPerCheck = 50;  // one second of physics steps

  // Adds a recording tape to a built race; `replay` is filled in as the race runs.
  static RaceTape* Record(BuiltRace& race);
  // Adds a tape that drives the player's bike from `replay` (which must outlive the race) in place
  // of its drivers.
  static RaceTape* Play(BuiltRace& race, const Replay& replay);

  Replay replay;  // recording mode: the inputs and checks so far (the header is the caller's)
  const std::optional<ReplayMismatch>& mismatch() const { return mismatch_; }
  uint32_t steps() const { return steps_; }
  const std::vector<GhostPose>& poses() const { return poses_; }
  const std::vector<uint32_t>& checkpointSteps() const { return checkpointSteps_; }
  // The step at which the race was released (its countdown over), or nullopt before.
  std::optional<uint32_t> raceStartStep() const { return raceStartStep_; }
  // What a ghost of this run is, once the player has finished and the race is decided (and the
  // tape has counted the finish): nullopt before. It starts at the race's release, so it rides
  // with any later race however long that one waits before it.
  std::optional<GhostRun> MakeGhost(const std::string& level) const;

  // A hash of every bike's pose and motion, bit for bit.
  static uint64_t PoseHash(const std::vector<Ref<Rigidbody>>& bodies);

  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  HubSample Read() const;
  void Write(const HubSample& sample);
  // The recording's sample for step `step`; steps only move forward, so the run is followed.
  const HubSample& SourceSample(uint32_t step);

  Ref<controlHub> hub_;
  std::vector<Ref<Rigidbody>> bodies_;  // the player's first
  std::function<int()> passedCheckpoints_;
  std::function<bool()> raceStarted_;
  std::function<bool()> raceDecided_;
  std::optional<uint32_t> raceStartStep_;
  std::function<int()> completionTime_;  // -1 while the player rides on
  const Replay* source_ = nullptr;
  HubSample pending_;
  uint32_t steps_ = 0;
  size_t sourceRun_ = 0;
  uint64_t sourceRunStart_ = 0;  // first step of the run `sourceRun_`
  size_t nextCheck_ = 0;
  std::optional<ReplayMismatch> mismatch_;
  std::vector<GhostPose> poses_;
  std::vector<uint32_t> checkpointSteps_;
};

}  // namespace mtb
