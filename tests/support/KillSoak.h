#pragma once
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace mtb::test {

// How many kills a kill soak aims for and how long it may take: 1,000 kills unless the time
// bound ($MTB_KILL_SOAK_SECONDS, default 40 s) comes first, in which case the soak says how many
// it managed. The kill moments come from a fixed seed, so a run can be repeated.
struct KillSoakBudget {
  int kills = 1000;
  std::chrono::seconds timeBound{40};
  uint32_t seed = 17;
  // At least this many kills must happen for the soak to count at all.
  int minimumKills = 50;

  static KillSoakBudget FromEnvironment() {
    KillSoakBudget budget;
    if (const char* s = std::getenv("MTB_KILL_SOAK_SECONDS"); s && std::atoi(s) > 0)
      budget.timeBound = std::chrono::seconds(std::atoi(s));
    return budget;
  }
};

struct KillSoakRun {
  int kills = 0;
  double seconds = 0;
  // "NAME: K kills in S s", and whether the time bound came before the kill count.
  std::string Describe(const std::string& name, const KillSoakBudget& budget) const;
};

// The soak's loop: starts `childTest` (a test of this program that saves over and over in the
// folder $MTB_SOAK_DIR, reporting the number of each save once it finished) on `dataDir`, kills it
// at a random moment after its first report, and calls `afterKill(kill, reported)` with the last
// number it reported, for the test to check what the kill left on disk. Ends at the budget or at
// the first fatal failure, and fails the test when fewer than the budget's minimum kills happened.
KillSoakRun RunKillSoak(const KillSoakBudget& budget, const std::string& childTest, const std::filesystem::path& dataDir,
                        const std::function<void(int kill, int reported)>& afterKill);

}  // namespace mtb::test
