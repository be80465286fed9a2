#pragma once
#include <optional>
#include <string>
#include <vector>

#include "kit/RewardData.h"

namespace mtb {

struct LevelFile;

// The "level" block of a level file: what the level controller makes of the course as a level of
// the game — its name and briefing, its objectives (the race is the first), an optional time
// limit and the rewards table:
//   "level": {"name": "...", "brief": "...", "objectives": ["Win the race"],
//             "timer": {"minutes": 1, "seconds": 30},
//             "rewards": [{"type": "Coins", "conditions": [{"time": [50, 100], "amount": 200}]}],
//             "primaryRider": 0}
// A condition's "time" is the inclusive range of the share of the time limit left, in percent.
struct KitLevel {
  std::string name;
  std::string brief;
  std::vector<std::string> objectives;
  bool timer = false;
  int minutes = 0;
  int seconds = 0;
  std::vector<RewardData> rewards;
  int primaryRider = 0;  // 0-based index into the game's riders

  // Reads `level.source["level"]`; nullopt and "file: level.field: what" when missing or bad.
  static std::optional<KitLevel> Read(const LevelFile& level, std::string& error);
};

// assets/kit/gameplay.json: which level files make up the gameplay scene and how its level
// controller is set up.
struct GameplaySettings {
  std::vector<std::string> levels;  // level n is levels[n - 1]
  std::string survival;
  bool briefing = true;
  bool survivalBriefing = true;
  float gameWinDelay = 2;  // seconds
  float gameLooseDelay = 2;
  int rateCounter = 3;
  std::vector<std::string> reasons;  // game-over reasons, by the index a loss reports

  static std::optional<GameplaySettings> Load(std::string& error);
};

}  // namespace mtb
