/*
 * Backs two commands: one lists the game's levels, the other checks level files. The listing loads
 * the whole catalogue, folds the playability of the levels and the survival level into the exit
 * status, then prints each entry either as JSON or as a table row. The entry helpers test
 * playability before they reach into the entry's kit and race data. The check takes its files
 * straight from the command line, without the catalogue, and goes through all of them before it
 * settles the exit code.
 */
#include "app/LevelsCommand.h"

#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "app/RaceReport.h"
#include "content/kit/LevelCatalogue.h"
#include "content/levels/LevelCheck.h"
#include "crosspromo/EnumNames.h"

namespace mtb::app {
namespace {

// One object for each reward line, holding its type and a list of conditions; a condition's time
// is written as a [from, to] pair.
nlohmann::ordered_json RewardsJson(const KitLevel& kit) {
  nlohmann::ordered_json lines = nlohmann::ordered_json::array();
  for (const RewardData& line : kit.rewards) {
    nlohmann::ordered_json conditions = nlohmann::ordered_json::array();
    for (const RewardInfo& c : line.RewardConditions)
      conditions.push_back({{"time", {c.MinMaxTime.x, c.MinMaxTime.y}}, {"amount", c.RewardAmount}});
    lines.push_back({{"type", EnumName(line.RewardType)}, {"conditions", conditions}});
  }
  return lines;
}

// A level number of zero or less marks the survival level, so the key is left out for it.
nlohmann::ordered_json EntryJson(const LevelEntry& e) {
  nlohmann::ordered_json j;
  if (e.level > 0) j["level"] = e.level;
  j["file"] = e.file;
  // A refused entry ends here with a null name and its problems, before kit and race are
  // dereferenced below.
  if (!e.playable()) {
    j["name"] = nullptr;
    j["problems"] = e.problems;
    return j;
  }
  j["name"] = e.kit->name;
  j["lengthMetres"] = Rounded(e.lengthMetres, 1);
  j["climbMetres"] = Rounded(e.climbMetres, 1);
  j["opponents"] = e.race->opponents.size();
  j["timeLimit"] = e.timeLimitSeconds() ? nlohmann::ordered_json(*e.timeLimitSeconds()) : nlohmann::ordered_json();
  j["rewards"] = RewardsJson(*e.kit);
  return j;
}

std::string RewardsText(const KitLevel& kit) {
  std::string text;
  for (const RewardData& line : kit.rewards)
    for (const RewardInfo& c : line.RewardConditions) {
      // snprintf cuts a longer text to fit these 96 bytes, so a long reward type name shortens the
      // part and cannot overrun it.
      char part[96];
      std::snprintf(part, sizeof part, "%d %s (%g–%g %% of the time left)", c.RewardAmount, EnumName(line.RewardType).c_str(),
                    static_cast<double>(c.MinMaxTime.x), static_cast<double>(c.MinMaxTime.y));
      text += (text.empty() ? "" : ", ") + std::string(part);
    }
  return text.empty() ? "none" : text;
}

void PrintEntry(const LevelEntry& e) {
  const std::string label = e.level > 0 ? std::to_string(e.level) : "survival";
  if (!e.playable()) {
    std::printf("%-8s %-12s refused:\n", label.c_str(), e.file.c_str());
    for (const std::string& problem : e.problems) std::printf("           %s\n", problem.c_str());
    return;
  }
  // Minutes and seconds with a padding zero: 125 s gives 2, then 5 below 10, so 2:05.
  const std::string limit =
      e.timeLimitSeconds() ? std::to_string(*e.timeLimitSeconds() / 60) + ":" + (*e.timeLimitSeconds() % 60 < 10 ? "0" : "") +
                                 std::to_string(*e.timeLimitSeconds() % 60)
                           : "none";
  std::printf("%-8s %-20s %7.0f m %5.0f m %7zu %6s  %s\n", label.c_str(), e.kit->name.c_str(),
              static_cast<double>(e.lengthMetres), static_cast<double>(e.climbMetres), e.race->opponents.size(), limit.c_str(),
              RewardsText(*e.kit).c_str());
}

}  // namespace

int RunLevels(const CommandArgs& args) {
  std::string error;
  const std::optional<LevelCatalogue> catalogue = LevelCatalogue::Load(error);
  if (!catalogue) {
    std::fprintf(stderr, "mtb levels: %s\n", error.c_str());
    return 1;
  }
  bool allPlayable = true;
  for (const LevelEntry& e : catalogue->levels) allPlayable &= e.playable();
  if (catalogue->survival) allPlayable &= catalogue->survival->playable();
  if (args.Has("json")) {
    nlohmann::ordered_json out;
    out["levels"] = nlohmann::ordered_json::array();
    for (const LevelEntry& e : catalogue->levels) out["levels"].push_back(EntryJson(e));
    // Null when the catalogue has no survival level, so the key is present either way.
    out["survival"] = catalogue->survival ? EntryJson(*catalogue->survival) : nlohmann::ordered_json();
    std::printf("%s\n", out.dump(2).c_str());
  } else {
    std::printf("%-8s %-20s %9s %7s %7s %6s  %s\n", "level", "name", "length", "climb", "rivals", "limit", "rewards");
    for (const LevelEntry& e : catalogue->levels) PrintEntry(e);
    if (catalogue->survival) PrintEntry(*catalogue->survival);
  }
  // A refused level is a fault of the shipped game: say so in the exit status too.
  return allPlayable ? 0 : 1;
}

int RunLevel(const CommandArgs& args) {
  const std::vector<std::string>& words = args.positional();
  if (words.empty() || words[0] != "check") throw UsageError("expected 'check FILE...'");
  if (words.size() < 2) throw UsageError("level check: name at least one level file");
  // The two flags are kept apart because an unreadable file outranks a bad one: with both, the
  // problems are still printed but the exit status is 2.
  bool unreadable = false, bad = false;
  for (size_t i = 1; i < words.size(); ++i) {
    const LevelFileCheck check = CheckLevelFile(words[i]);
    if (!check.readable) {
      std::fprintf(stderr, "%s\n", check.readError.c_str());
      unreadable = true;
      continue;
    }
    for (const std::string& problem : check.problems) std::printf("%s\n", problem.c_str());
    bad |= !check.problems.empty();
  }
  if (unreadable) return 2;
  // The first word is "check", so the file count is one less than the words, and two words mean a
  // single file.
  if (!bad) std::printf("%zu level file%s good\n", words.size() - 1, words.size() == 2 ? "" : "s");
  return bad ? 1 : 0;
}

}  // namespace mtb::app
