#pragma once
#include <chrono>
#include <cstdint>
#include <cstdlib>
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

}  // namespace mtb::test
