#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/math/Vector3.h"

namespace mtb {

struct LevelFile;

// One computer rider of a race as the level authors it.
struct OpponentSettings {
  std::string name;             // shown in results
  std::string bike = "trail";   // assets/bikes/<bike>.json: the rider's abilities
};

// Where the computer riders line up: rows of `columns` slots behind the start line, centred on the
// line the player starts on.
struct GridSettings {
  int columns = 3;
  float rowSpacing = 4;         // metres between rows
  float columnSpacing = 2.5f;   // metres between slots of a row
  float behindStart = 6;        // metres from the start line to the first row
  // The rivals take the slots in an order drawn from the race's seed, so each race starts from
  // a different grid; off, they stand in the order the level lists them.
  bool shuffle = false;
};

// The "race" block of a level file: which part of the course is raced, where the checkpoints and
// the finish are (checkpoints are flagged on the waypoints), the countdown, the reward, the rivals
// and their grid.
struct RaceSettings {
  int startingIndex = 0;        // first course waypoint of the race
  int lastIndex = 0;            // last one: the finish
  float countdownSeconds = 10;
  float bonus = 2000;           // numerator of the coin gain
  // The level the race is played at, which caps the rivals' speed at level + 15 km/h; without
  // one, the game's current level does.
  std::optional<int> level;
  std::string playerName = "Player";
  std::string playerBike = "trail";
  std::vector<OpponentSettings> opponents;  // in grid order, front row first
  GridSettings grid;
  Vector3 gateSize{14, 5, 3};   // metres (across, up, along) of checkpoint and finish volumes

  static constexpr int kMaxOpponents = 60;

  // Reads `level.source["race"]`; nullopt and "file: race.field: what" when missing or bad.
  static std::optional<RaceSettings> Read(const LevelFile& level, std::string& error);

  // Grid slot k (0 = front row, first column) behind a start at `start` facing `yawDegrees`;
  // y is left to the caller.
  Vector3 GridSlot(int k, const Vector3& start, float yawDegrees) const;
};

}  // namespace mtb
