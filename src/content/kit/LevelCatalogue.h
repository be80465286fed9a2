#pragma once
#include <optional>
#include <string>
#include <vector>

#include "content/kit/KitLevel.h"
#include "content/levels/LevelFile.h"
#include "content/race/RaceSettings.h"

namespace mtb {

// One level of the game as assets/kit/gameplay.json lists it, checked as the game plays it.
struct LevelEntry {
  int level = 0;                      // 1-based; 0 for the survival level
  std::string file;                   // name under assets/levels
  std::vector<std::string> problems;  // "FILE: FIELD: what" lines; empty when playable
  std::optional<LevelFile> course;    // the rest only when playable
  std::optional<RaceSettings> race;
  std::optional<KitLevel> kit;
  float lengthMetres = 0;             // along the race's waypoints
  float climbMetres = 0;              // sum of the rises between them

  bool playable() const { return problems.empty(); }
  std::optional<int> timeLimitSeconds() const;
  // Why a player cannot ride it, in a sentence for level selection's info text.
  std::string RefusalText() const;
};

// The game's levels and survival level, each checked; what `mtb levels` lists, level selection
// locks and `mtb balance` races.
struct LevelCatalogue {
  std::vector<LevelEntry> levels;  // level n at n - 1
  std::optional<LevelEntry> survival;

  // nullopt and the reason when gameplay.json itself cannot be read; a bad level is an entry
  // with problems.
  static std::optional<LevelCatalogue> Load(std::string& error);
  static LevelEntry Check(const std::string& file, int level);
};

}  // namespace mtb
