#pragma once
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/race/RaceScene.h"
#include "support/EngineTest.h"

namespace mtb::test {

// A small race to test race rules on: a straight course along +z on the flat, one waypoint every
// 20 m from the start line, checkpoints where asked, the finish at `lastIndex`.
struct StraightRace {
  int waypoints = 8;
  std::vector<int> checkpoints = {3};
  int startingIndex = 0;
  int lastIndex = 6;
  int opponents = 0;         // all on the trail bike
  float countdown = 0;       // released on the first frame
  nlohmann::json Level() const;
};

// A fresh engine with one race built into it (RaceOptions as given; the player's drivers off, so
// tests write its controlHub themselves).
class RaceTest : public EngineTest {
 protected:
  void Race(const StraightRace& course, RaceOptions options = {});
  void Race(const nlohmann::json& level, RaceOptions options = {});
  // Frames of one physics step (0.02 s) each.
  void Steps(int count) { Frames(count, 0.02f); }
  // Puts a bike at `position` (upright, facing +z, at rest).
  static void Place(const BuiltBike& bike, const Vector3& position);

  std::optional<BuiltRace> race;
};

}  // namespace mtb::test
