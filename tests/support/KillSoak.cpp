/*
 * Repeats rounds of start, kill and check on one data directory, so each child begins with
 * whatever the previous kill left there. The loop draws the delay, one helper runs the child's
 * life and hands back its last number, and the callback then inspects the disk. Fatal assertions
 * return only from the function they stand in, so the loop asks for failures after both steps.
 */
#include "support/KillSoak.h"

#include <algorithm>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"

namespace mtb::test {
namespace {

// One child started, killed and read; `reported` is the last save it said it finished.
void KillOnce(const std::string& childTest, const std::filesystem::path& dataDir, std::chrono::microseconds delay,
              int& reported) {
  ChildProcess child(childTest, {{"MTB_SOAK_DIR", dataDir.string()}});
  ASSERT_GT(child.pid(), 0);
  std::vector<std::string> reports = child.Reports(std::chrono::seconds(20));
  ASSERT_FALSE(reports.empty()) << "the child never saved";
  std::this_thread::sleep_for(delay);
  // Lines sent during the delay come last, so after "12" and then "13", "14" the result is 14.
  for (std::string& line : child.Kill()) reports.push_back(std::move(line));
  ASSERT_TRUE(std::all_of(reports.begin(), reports.end(),
                          [](const std::string& r) { return r.find_first_not_of("0123456789") == std::string::npos; }))
      << "the child failed: " << reports.back();
  reported = std::stoi(reports.back());
}

}  // namespace

std::string KillSoakRun::Describe(const std::string& name, const KillSoakBudget& budget) const {
  std::ostringstream text;
  text << name << ": " << kills << " kills in " << seconds << " s"
       << (kills < budget.kills ? " (time bound reached before 1000)" : "");
  return text.str();
}

KillSoakRun RunKillSoak(const KillSoakBudget& budget, const std::string& childTest, const std::filesystem::path& dataDir,
                        const std::function<void(int kill, int reported)>& afterKill) {
  std::mt19937 random(budget.seed);
  std::uniform_int_distribution<int> killDelayMicroseconds(0, 4000);
  const auto start = std::chrono::steady_clock::now();
  KillSoakRun run;
  auto finish = [&] {
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
  };
  // The clock is read only between rounds, so a slow last round can overrun the bound.
  for (; run.kills < budget.kills && std::chrono::steady_clock::now() - start < budget.timeBound; ++run.kills) {
    int reported = 0;
    KillOnce(childTest, dataDir, std::chrono::microseconds(killDelayMicroseconds(random)), reported);
    // Leaving here skips the increment: a failed round is not counted, and the minimum below is
    // not checked.
    if (::testing::Test::HasFatalFailure()) return finish();
    afterKill(run.kills, reported);
    if (::testing::Test::HasFatalFailure()) return finish();
  }
  EXPECT_GE(run.kills, budget.minimumKills);
  return finish();
}

}  // namespace mtb::test
