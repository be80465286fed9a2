/*
 * Records a race, stores it afterwards and words the verdict on a later replay. Attach comes
 * first, once the race is built, then Keep when it is over, then PrintSummary or GapsJson, which
 * read what the earlier calls left in the members. ReportVerification stands apart and needs only
 * a replay and the outcome of running it again.
 */
#include "app/ReplayRecording.h"

#include <cmath>
#include <cstdio>

#include "content/race/RaceScene.h"
#include "content/replay/ReplayRun.h"
#include "content/replay/ReplayStore.h"
#include "platform/core/Application.h"

namespace mtb::app {

RaceRecording::RaceRecording(Replay header, std::string ghostLevel, bool withGhost, bool keepGhost)
    : level_(std::move(ghostLevel)), withGhost_(withGhost), keepGhost_(keepGhost), header_(std::move(header)) {}

void RaceRecording::Attach(BuiltRace& race) {
  // The rider's name comes from the built race, so it is filled in here and not by the
  // constructor.
  header_.rider = race.playerName;
  tape_ = RaceTape::Record(race);
  if (!withGhost_) return;
  // The game's own gameplay scene brings in its level's ghost by itself.
  if (GhostBike* shown = Object::FindObjectOfType<GhostBike>()) {
    ghostFound_ = true;
    ghost_ = shown;
    return;
  }
  std::string error;
  const auto stored = ReplayStore::LoadGhost(level_, error);
  // A ghost that cannot be read is reported, one that does not exist is not; either way the race
  // goes on without it.
  if (!error.empty()) std::fprintf(stderr, "mtb race: the ghost cannot be read: %s\n", error.c_str());
  if (!stored) return;
  // Set before the ghost is attached, so a stored ghost that ends up not shown still counts as
  // found. PrintSummary tells "no ghost yet" from "switched off" by this.
  ghostFound_ = true;
  ghost_ = GhostBike::Attach(race, *stored);
}

GhostBike* RaceRecording::ghost() const { return ghost_.Get(); }

void RaceRecording::Keep() {
  // Without a tape Attach never recorded a race, and there is nothing to save.
  if (!tape_) return;
  // The header describes the race and the tape holds its runs and checks; the saved replay joins
  // the two in a copy.
  Replay replay = header_;
  replay.runs = tape_->replay.runs;
  replay.checks = tape_->replay.checks;
  std::string error;
  if (const auto file = ReplayStore::SaveReplay(replay, error))
    savedAs_ = file->string();
  else
    std::fprintf(stderr, "mtb race: the replay was not saved: %s\n", error.c_str());
  if (!keepGhost_) return;
  if (auto run = tape_->MakeGhost(level_)) {
    run->rider = header_.rider;
    // Clears what a failed replay save may have left. Otherwise a run that merely was not the best
    // would be reported as a ghost that could not be saved.
    error.clear();
    if (!ReplayStore::KeepIfBest(*run, error) && !error.empty())
      std::fprintf(stderr, "mtb race: the ghost was not saved: %s\n", error.c_str());
  }
}

void RaceRecording::PrintSummary() const {
  if (!savedAs_.empty()) std::printf("replay saved as %s\n", savedAs_.c_str());
  if (!withGhost_) return;
  if (!ghostFound_) {
    std::printf("no ghost of %s yet: finish a race on it first\n", level_.c_str());
    return;
  }
  if (!ghost_) {
    std::printf("ghosts are switched off\n");
    return;
  }
  const GhostBike& ghost = *ghost_;
  std::printf("ghost: %s, completion time %d\n", ghost.ghost().rider.c_str(), ghost.ghost().completionTime);
  for (const GhostGap& gap : ghost.gaps())
    std::printf("checkpoint %d: %s\n", gap.checkpoint, GapLabel(gap.seconds).c_str());
}

// "completionTime" is present only when a ghost is shown, while "gaps" is there in every case,
// empty without one.
nlohmann::ordered_json RaceRecording::GapsJson() const {
  nlohmann::ordered_json out;
  out["found"] = ghostFound_;
  out["shown"] = static_cast<bool>(ghost_);
  nlohmann::ordered_json gaps = nlohmann::ordered_json::array();
  if (ghost_) {
    out["completionTime"] = ghost_->ghost().completionTime;
    for (const GhostGap& gap : ghost_->gaps())
      gaps.push_back({{"checkpoint", gap.checkpoint}, {"seconds", std::round(gap.seconds * 100) / 100}});
  }
  out["gaps"] = gaps;
  return out;
}

int ReportVerification(const Replay& replay, const std::optional<ReplayMismatch>& mismatch, uint32_t steps,
                       bool verify, bool quiet) {
  const char* prefix = verify ? "" : "warning: ";
  const int failed = verify ? 1 : 0;
  // Names both builds only when they differ, as that may explain a different race.
  const std::string build = replay.buildVersion != Application::version()
                                ? " (recorded by build " + replay.buildVersion + ", this is " + Application::version() + ")"
                                : "";
  if (mismatch) {
    // The step is also given in game time: step 150 at 0.02 s per step is 3.00 s.
    std::fprintf(stderr, "mtb replay: %sdiffers from its recording at step %u (%.2f s): pose check %016llx, recorded %016llx%s\n",
                 prefix, mismatch->step, mismatch->step * static_cast<double>(replay.fixedSeconds),
                 static_cast<unsigned long long>(mismatch->actual), static_cast<unsigned long long>(mismatch->expected),
                 build.c_str());
    return failed;
  }
  // A race that ended early can match every check it reached, so the length is compared too.
  if (steps != replay.StepCount()) {
    std::fprintf(stderr, "mtb replay: %sthe race ended after %u steps, its recording after %u%s\n", prefix, steps,
                 replay.StepCount(), build.c_str());
    return failed;
  }
  // Left out when quiet, so that standard output holds nothing but the JSON.
  if (verify && !quiet) std::printf("verified: %zu pose checks over %u steps match the recording\n", replay.checks.size(), steps);
  return 0;
}

}  // namespace mtb::app
