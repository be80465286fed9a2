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
  // `ghostLevel` names the ghost; `withGhost` asks for the stored one in the race.
  RaceRecording(std::string ghostLevel, uint32_t seed, bool withGhost);

  // Hooks the tape (and the ghost) into a race as `RaceRequest::onBuilt` would.
  void Attach(BuiltRace& race, const RaceRequest& request);
  // Saves the replay and, for a finished run faster than the stored ghost, the ghost. Problems go
  // to stderr: a race is never lost because its replay could not be written.
  void Keep();

  bool withGhost() const { return withGhost_; }
  bool ghostFound() const { return ghostFound_; }
  GhostBike* ghost() const;
  // "checkpoint 1: +0.42 s" lines, one per checkpoint passed against the ghost.
  void PrintGaps() const;
  nlohmann::ordered_json GapsJson() const;

 private:
  std::string level_;
  uint32_t seed_;
  bool withGhost_;
  bool ghostFound_ = false;
  Ref<RaceTape> tape_;
  Ref<GhostBike> ghost_;
  Replay header_;
};

}  // namespace mtb::app
