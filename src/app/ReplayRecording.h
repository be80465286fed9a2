#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "content/race/RaceRun.h"
#include "content/replay/GhostBike.h"
#include "content/replay/RaceTape.h"

namespace mtb::app {

// What `mtb race` does around a race: records it, keeps the replay and the level's best ghost in
// the data directory, and with --ghost rides against the stored ghost.
class RaceRecording {
 public:
  // `header` describes the race (its steps are left to the tape); `ghostLevel` names the ghost and
  // the replay files; `withGhost` asks for the stored ghost in the race. `keepGhost` off leaves
  // keeping the best run to the game's gameplay scene, which does it for its levels itself.
  RaceRecording(Replay header, std::string ghostLevel, bool withGhost, bool keepGhost = true);

  // Hooks the tape (and the ghost) into a built race, before its first frame.
  void Attach(BuiltRace& race);
  // Saves the replay and, for a finished run faster than the stored ghost, the ghost. Problems go
  // to stderr: a race is never lost because its replay could not be written.
  void Keep();
  // One more of the player's actions, for a window race's replay.
  void AddEvent(const ReplayEvent& event) { header_.events.push_back(event); }
  // Where Keep saved the replay; empty before, or when it could not.
  const std::string& savedAs() const { return savedAs_; }

  bool withGhost() const { return withGhost_; }
  bool ghostFound() const { return ghostFound_; }
  GhostBike* ghost() const;
  // "checkpoint 1: +0.42 s" lines, one per checkpoint passed against the ghost, and where the
  // replay was saved.
  void PrintSummary() const;
  nlohmann::ordered_json GapsJson() const;

 private:
  std::string level_;
  bool withGhost_;
  bool keepGhost_;
  bool ghostFound_ = false;
  Ref<RaceTape> tape_;
  Ref<GhostBike> ghost_;
  Replay header_;
  std::string savedAs_;
};

// What `mtb replay` concludes from a replay run: 0 when every pose check matched over the
// recording's steps, else 1 with the first step that differs on stderr (naming the build that
// recorded it when it was another). Without `verify` a difference is still said, as a warning,
// and the exit stays 0: the race shown is not the one recorded.
int ReportVerification(const Replay& replay, const std::optional<ReplayMismatch>& mismatch, uint32_t steps,
                       bool verify, bool quiet);

}  // namespace mtb::app
