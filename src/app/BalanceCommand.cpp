/*
 * Measures the balance of a range of levels and prints it as JSON, a Markdown document or a plain
 * table. RunBalance reads the options, refuses levels that cannot be played, and numbers all races
 * in one flat sequence that worker processes work through. Each worker plays one race per number
 * and answers with JSON text; afterwards the same numbering sorts the answers back into levels for
 * LevelBalance::Of. The mapping from number to level and seed and its inverse must therefore
 * change together. Progress and failures go to stderr, which leaves stdout to the report.
 */
#include "app/BalanceCommand.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Balance.h"
#include "app/RaceReport.h"
#include "content/kit/LevelCatalogue.h"
#include "content/kit/RiderRoster.h"
#include "platform/core/Resources.h"
#include "platform/core/WorkerProcesses.h"

namespace mtb::app {
namespace {

struct BalanceRequest {
  int first = 1;
  int last = 1;
  int races = 20;
  uint32_t seed = 1;
  int jobs = 1;
};

// "3", "1-10": levels of the game, both ends included.
std::pair<int, int> ReadLevels(const std::string& text, int levels) {
  // Without a dash this is npos, and substr(0, npos) is the whole text, so "3" gives 3 for both
  // ends. "1-10" splits into "1" and "10".
  const size_t dash = text.find('-');
  const auto first = ParseNumber(text.substr(0, dash));
  const auto last = dash == std::string::npos ? first : ParseNumber(text.substr(dash + 1));
  // ParseNumber accepts fractions, so "1.5" has to be turned away here. The two presence checks
  // come first because the comparisons dereference both values.
  const bool whole = first && last && *first == static_cast<int>(*first) && *last == static_cast<int>(*last);
  if (!whole || *first < 1 || *last > levels || *first > *last)
    throw UsageError("--levels: expected A-B with 1 <= A <= B <= " + std::to_string(levels) + ", not '" + text + "'");
  return {static_cast<int>(*first), static_cast<int>(*last)};
}

struct Affordability {
  int coins = 0;            // median wins of levels 1–5, once each
  int levelsCounted = 0;
  std::string rider;        // the cheapest coin-priced rider
  int price = 0;
};

// Compares what a new player earns with the cheapest rider sold for VirtualItem. It gives nullopt
// when the roster does not load, when no rider is sold that way or when none of levels 1 to 5 in
// the report has a won race; the caller then leaves the sentence out.
std::optional<Affordability> NewPlayerCoins(const std::vector<LevelBalance>& levels) {
  std::string error;
  const std::optional<RiderRoster> roster = RiderRoster::Load(error);
  if (!roster) return std::nullopt;
  Affordability a;
  // Starts at the largest int so that the first rider with a lower price replaces it. The strict
  // comparison below keeps the earlier of two riders at the same price.
  a.price = INT_MAX;
  for (const RiderEntry& r : roster->riders)
    if (r.purchase == ItemPurchaseTypes::VirtualItem && r.price < a.price) {
      a.price = r.price;
      a.rider = r.name;
    }
  if (a.rider.empty()) return std::nullopt;
  // The report may cover only part of the game: for levels 4 to 8, just 4 and 5 can add coins, and
  // each only if it was won at least once.
  for (const LevelBalance& l : levels)
    if (l.level >= 1 && l.level <= 5 && l.coinsOnWin) {
      a.coins += *l.coinsOnWin;
      ++a.levelsCounted;
    }
  if (a.levelsCounted == 0) return std::nullopt;
  return a;
}

// A default-constructed JSON value is null, so a missing time is written as null and cannot be
// mistaken for 0 seconds.
nlohmann::ordered_json Optional(const std::optional<double>& v, int places) {
  return v ? nlohmann::ordered_json(Rounded(*v, places)) : nlohmann::ordered_json();
}

// `format` must take exactly one double, since that is what is passed to it. snprintf cuts a
// longer text to fit the buffer.
std::string Cell(const std::optional<double>& v, const char* format) {
  if (!v) return "–";
  char text[32];
  std::snprintf(text, sizeof text, format, *v);
  return text;
}

// Both layouts print the same columns in the same order, so a new figure needs a heading and a
// cell in each. Rates are stored as 0 to 1 and multiplied by 100 here: 0.85 prints as 85 %.
void PrintTable(const std::vector<LevelBalance>& levels, bool markdown) {
  if (markdown) {
    std::printf("| level | name | races | rivals finished | autopilot wins | median time (s) | p90 time (s) | crashes/km | respawns/km | longest stuck (s) | coins on a win |\n");
    std::printf("|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  } else {
    std::printf("%-5s %-20s %5s %8s %8s %8s %8s %9s %10s %8s %6s\n", "level", "name", "races", "rivals", "wins", "median s",
                "p90 s", "crash/km", "respawn/km", "stuck s", "coins");
  }
  for (const LevelBalance& l : levels) {
    const std::string coins = l.coinsOnWin ? std::to_string(*l.coinsOnWin) : "–";
    if (markdown)
      std::printf("| %d | %s | %d | %.0f %% | %.0f %% | %s | %s | %.2f | %.2f | %.1f | %s |\n", l.level, l.name.c_str(), l.races,
                  l.rivalFinishRate * 100, l.autopilotWinRate * 100, Cell(l.medianTime, "%.1f").c_str(),
                  Cell(l.p90Time, "%.1f").c_str(), l.crashesPerKm, l.respawnsPerKm, l.longestStuckSeconds, coins.c_str());
    else
      std::printf("%-5d %-20s %5d %7.0f%% %7.0f%% %8s %8s %9.2f %10.2f %8.1f %6s\n", l.level, l.name.c_str(), l.races,
                  l.rivalFinishRate * 100, l.autopilotWinRate * 100, Cell(l.medianTime, "%.1f").c_str(),
                  Cell(l.p90Time, "%.1f").c_str(), l.crashesPerKm, l.respawnsPerKm, l.longestStuckSeconds, coins.c_str());
  }
}

}  // namespace

// Returns 0 after a full report and 1 when the levels do not load, a level cannot be played or a
// race fails. Bad options leave as a UsageError for the caller to handle.
int RunBalance(const CommandArgs& args) {
  std::string error;
  const std::optional<LevelCatalogue> catalogue = LevelCatalogue::Load(error);
  if (!catalogue) {
    std::fprintf(stderr, "mtb balance: %s\n", error.c_str());
    return 1;
  }
  const int levels = static_cast<int>(catalogue->levels.size());
  BalanceRequest request;
  request.last = levels;
  if (const auto text = args.Value("levels")) std::tie(request.first, request.last) = ReadLevels(*text, levels);
  request.races = args.Integer("races", 20, 1, 10000);
  request.jobs = args.Integer("jobs", 1, 1, 256);
  request.seed = args.common.seed;
  if (args.Has("json") && args.Has("markdown")) throw UsageError("--json and --markdown: choose one");
  // The whole range is checked before the first race, so a broken level is reported with its list
  // of problems and no time is spent on the others.
  for (int level = request.first; level <= request.last; ++level) {
    const LevelEntry& entry = catalogue->levels[static_cast<size_t>(level - 1)];
    if (!entry.playable()) {
      std::fprintf(stderr, "mtb balance: level %d (%s) cannot be played:\n", level, entry.file.c_str());
      for (const std::string& problem : entry.problems) std::fprintf(stderr, "%s\n", problem.c_str());
      return 1;
    }
  }

  // Races of all levels interleave, so each worker gets short and long levels alike.
  const int perLevel = request.races;
  // Levels 2 to 4 with 20 races each make 3 * 20 = 60 races, numbered 0 to 59.
  const int count = (request.last - request.first + 1) * perLevel;
  const auto started = std::chrono::steady_clock::now();
  const WorkerAnswers answers = RunInWorkerProcesses(
      count, request.jobs,
      [&](int k) {
        // Race 45 of that example belongs to level 2 + 45 / 20 = 4 and is its race 45 % 20 = 5.
        const int level = request.first + k / perLevel;
        // The seeds start again for each level, so all levels are raced with the same set, and the
        // result of a race depends on its number rather than on which worker plays it.
        const uint32_t seed = request.seed + static_cast<uint32_t>(k % perLevel);
        // The record crosses a process boundary, so it goes as text and is read back with FromJson
        // below.
        return RunBalanceRace(level, seed, args.common).Json().dump();
      },
      [](int done, int total) {
        // The carriage return rewrites one line in place; the newline comes only with the last
        // race.
        std::fprintf(stderr, "\rmtb balance: %d/%d races", done, total);
        if (done == total) std::fprintf(stderr, "\n");
        std::fflush(stderr);
      });
  const double wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::vector<LevelBalance> report;
  for (int level = request.first; level <= request.last; ++level) {
    std::vector<BalanceRace> races;
    for (int r = 0; r < perLevel; ++r) {
      // The inverse of the split in the worker: level 4, race 5 gives (4 - 2) * 20 + 5 = 45.
      const size_t k = static_cast<size_t>((level - request.first) * perLevel + r);
      std::optional<BalanceRace> race;
      // With exceptions switched off, broken text parses to a discarded value. FromJson rejects it
      // because it is not an object, so it ends up as a failed race below.
      if (answers.answers[k]) race = BalanceRace::FromJson(nlohmann::json::parse(*answers.answers[k], nullptr, false));
      // One failed race stops the report, because figures over fewer races than the heading states
      // would mislead. The message counts races from 1 but names the exact seed, with which the
      // race can be repeated.
      if (!race) {
        std::fprintf(stderr, "mtb balance: level %d race %d (seed %u) failed: %s\n", level, r + 1,
                     request.seed + static_cast<uint32_t>(r),
                     answers.failures[k].empty() ? "no answer" : answers.failures[k].c_str());
        return 1;
      }
      races.push_back(*race);
    }
    // `kit` is read without a check, relying on the playable() test that each level in the range
    // passed above.
    const LevelEntry& entry = catalogue->levels[static_cast<size_t>(level - 1)];
    report.push_back(LevelBalance::Of(level, entry.kit->name, races));
  }
  // With more jobs than races the surplus workers have nothing to do, so the smaller number
  // divides. 40 races in 10 s on 4 workers give 40 / 10 / 4 = 1.
  const double racesPerCoreSecond = static_cast<double>(count) / wallSeconds / std::min(request.jobs, count);
  const std::optional<Affordability> coins = NewPlayerCoins(report);

  if (args.Has("json")) {
    nlohmann::ordered_json out;
    // Set explicitly so that `levels` is an array even with no entries, where an untouched value
    // would be written as null.
    out["levels"] = nlohmann::ordered_json::array();
    for (const LevelBalance& l : report)
      out["levels"].push_back({{"level", l.level},
                               {"name", l.name},
                               {"races", l.races},
                               {"rivalFinishRate", Rounded(l.rivalFinishRate, 3)},
                               {"autopilotWinRate", Rounded(l.autopilotWinRate, 3)},
                               {"medianTime", Optional(l.medianTime, 2)},
                               {"p90Time", Optional(l.p90Time, 2)},
                               {"crashesPerKm", Rounded(l.crashesPerKm, 3)},
                               {"respawnsPerKm", Rounded(l.respawnsPerKm, 3)},
                               {"longestStuckSeconds", Rounded(l.longestStuckSeconds, 2)},
                               {"coinsOnWin", l.coinsOnWin ? nlohmann::ordered_json(*l.coinsOnWin) : nlohmann::ordered_json()}});
    out["run"] = {{"seed", request.seed},
                  {"jobs", request.jobs},
                  {"wallSeconds", Rounded(wallSeconds, 2)},
                  {"racesPerSecondPerCore", Rounded(racesPerCoreSecond, 3)}};
    std::printf("%s\n", out.dump(2).c_str());
    // Returns before any of the text below is printed, so stdout holds one JSON document and
    // nothing else.
    return 0;
  }
  const bool markdown = args.Has("markdown");
  if (markdown) {
    std::printf("# Balance\n\n");
    std::printf("Generated by `mtb balance --levels %d-%d --races %d --seed %u --jobs %d --markdown`: %d seeded races a\n"
                "level, headless, the level's primary rider on the race autopilot at full effort against the level's\n"
                "rivals. Times are game seconds from the start signal to the autopilot crossing the line (median and\n"
                "90th percentile over the races it finished); crashes and respawns count every bike, per kilometre\n"
                "ridden by all bikes; a bike is stuck while it rides under 2 km/h more than 25 m from the start and\n"
                "the finish; coins on a win are the median over the won races of what the level pays (its reward\n"
                "lines plus the race's coin gain on each). The levels are tuned in their files: the rivals' bikes,\n"
                "the race's level (the rivals' speed cap, rising with the level) and how far behind the start line\n"
                "the rivals' grid stands (`race.grid.behindStart`, the grid order drawn from each race's seed).\n\n",
                request.first, request.last, request.races, request.seed, request.jobs, request.races);
  }
  PrintTable(report, markdown);
  if (markdown) std::printf("\n");
  if (coins)
    std::printf("%sA new player's coins after winning levels 1–%d once each (median wins): %d; the cheapest coin-priced rider, %s, costs %d: %s.\n",
                markdown ? "" : "\n", coins->levelsCounted, coins->coins, coins->rider.c_str(), coins->price,
                coins->coins >= coins->price ? "affordable" : "not affordable");
  std::printf("%sWall time %.1f s for %d races on %d worker processes: %.2f races per second per core.\n", markdown ? "\n" : "",
              wallSeconds, count, std::min(request.jobs, count), racesPerCoreSecond);
  return 0;
}

}  // namespace mtb::app
