#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"

namespace mtb::app {

// One seeded race of a level of the game, headless, with the player's bike (the level's primary
// rider, attributes applied) on the race's autopilot.
struct BalanceRace {
  int rivals = 0;
  int rivalsFinished = 0;
  bool playerFinished = false;
  bool win = false;
  double playerSeconds = 0;   // game seconds from the release to the player's finish
  int crashes = 0;            // of every bike
  int respawns = 0;
  double kilometres = 0;      // ridden by every bike, as the ranking counts distance
  double longestStuckSeconds = 0;  // any bike under 2 km/h, away from the start and the finish
  int coinsOnWin = 0;         // what the level pays for this win (0 when lost)

  nlohmann::json Json() const;
  static std::optional<BalanceRace> FromJson(const nlohmann::json& json);
};

// Plays race `race` of level `level` (1-based) with seed `seed`; throws std::runtime_error when
// the level cannot be played.
BalanceRace RunBalanceRace(int level, uint32_t seed, const CommonOptions& common);

// What `mtb balance` reports per level.
struct LevelBalance {
  int level = 0;
  std::string name;
  int races = 0;
  double rivalFinishRate = 0;    // 0…1
  double autopilotWinRate = 0;   // 0…1
  std::optional<double> medianTime;  // the autopilot's finishing time, game seconds
  std::optional<double> p90Time;
  double crashesPerKm = 0;
  double respawnsPerKm = 0;
  double longestStuckSeconds = 0;
  std::optional<int> coinsOnWin;  // median over the won races

  static LevelBalance Of(int level, const std::string& name, const std::vector<BalanceRace>& races);
};

// Nearest-rank percentile (0…100) of `values`; nullopt when empty.
std::optional<double> Percentile(std::vector<double> values, double percent);

}  // namespace mtb::app
