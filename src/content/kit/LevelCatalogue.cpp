/*
 * Loads the gameplay settings and checks each level file they list, giving one entry per level. A
 * damaged level stays in the list with its problems, so numbering and the other levels are
 * unaffected; only unreadable settings fail the whole load.
 */
#include "content/kit/LevelCatalogue.h"

#include "content/levels/LevelCheck.h"

namespace mtb {

// 1 minute 30 seconds gives 90. Entries that failed their check have no kit and so no limit
// either.
std::optional<int> LevelEntry::timeLimitSeconds() const {
  if (!kit || !kit->timer) return std::nullopt;
  return kit->minutes * 60 + kit->seconds;
}

// Quotes the first problem and counts the rest: three problems end in ", and 2 more).".
std::string LevelEntry::RefusalText() const {
  if (problems.empty()) return "";
  std::string text = "Locked: this level's file is damaged (" + problems.front();
  if (problems.size() > 1) text += ", and " + std::to_string(problems.size() - 1) + " more";
  return text + ").";
}

// Every failing path must add a problem, since playable() tests nothing else.
LevelEntry LevelCatalogue::Check(const std::string& file, int level) {
  LevelEntry entry;
  entry.level = level;
  entry.file = file;
  // Named as players and authors know it, not by where the game happens to be installed.
  const LevelFileCheck check = CheckLevelFile(LevelFile::Directory() / (file + ".json"), "levels/" + file + ".json");
  if (!check.readable) {
    entry.problems.push_back(check.readError);
    return entry;
  }
  entry.problems = check.problems;
  if (!entry.problems.empty()) return entry;
  std::string error;
  entry.course = LevelFile::Load(file, error);
  // Each step runs only if the one before succeeded, so `error` holds the message of the step that
  // failed, and a missing kit stands for a failure of any of the three.
  if (entry.course) entry.race = RaceSettings::Read(*entry.course, error);
  if (entry.race) entry.kit = KitLevel::Read(*entry.course, error);
  if (!entry.kit) {
    entry.problems.push_back(error);
    // Drops what did load, keeping the rule that course and race are present only in playable
    // entries.
    entry.course.reset();
    entry.race.reset();
    return entry;
  }
  entry.lengthMetres = entry.course->PathLength(entry.race->startingIndex, entry.race->lastIndex);
  entry.climbMetres = entry.course->PathClimb(entry.race->startingIndex, entry.race->lastIndex);
  return entry;
}

std::optional<LevelCatalogue> LevelCatalogue::Load(std::string& error) {
  std::optional<GameplaySettings> settings = GameplaySettings::Load(error);
  if (!settings) return std::nullopt;
  LevelCatalogue catalogue;
  for (size_t n = 0; n < settings->levels.size(); ++n)
    catalogue.levels.push_back(Check(settings->levels[n], static_cast<int>(n + 1)));
  if (!settings->survival.empty()) catalogue.survival = Check(settings->survival, 0);
  return catalogue;
}

}  // namespace mtb
