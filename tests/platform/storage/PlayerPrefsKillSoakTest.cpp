// The stored settings under SIGKILL at random moments: a child sets "coins" one higher and saves,
// over and over; after every kill the next run reads the last finished value or the one being
// written, and never finds the file damaged (which would set it aside and start empty).
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/PlayerPrefs.h"
#include "support/ChildProcess.h"
#include "support/EngineTest.h"
#include "support/KillSoak.h"

namespace mtb {
namespace {

// Must match the suite and test name below, since the child process is started by this name.
constexpr const char* kChildTest = "PlayerPrefsKillSoak.DISABLED_ChildSavesUntilKilled";

TEST(PlayerPrefsKillSoak, DISABLED_ChildSavesUntilKilled) {
  const char* dir = std::getenv("MTB_SOAK_DIR");
  ASSERT_NE(dir, nullptr);
  Log::SetEcho(false);
  // Set before the engine is built and the first value is read, so that the child works on the
  // parent's files.
  PersistentData::SetDirectory(dir);
  Engine engine;
  // The parent stored at least 0 before the child started, so -1 can only mean that the value was
  // not found.
  int coins = PlayerPrefs::GetInt("coins", -1);
  if (coins < 0) {
    // The word contains letters, so the parent's digits-only check fails and shows it.
    test::ChildProcess::Report("load-failed");
    return;
  }
  for (;;) {
    PlayerPrefs::SetInt("coins", ++coins);
    PlayerPrefs::SetString("last", "save " + std::to_string(coins));  // a file that changes length
    PlayerPrefs::Save();
    // Comes after Save, so a number the parent has read belongs to a finished save.
    test::ChildProcess::Report(std::to_string(coins));
  }
}

class PlayerPrefsKillSoakTest : public test::EngineTest {};

TEST_F(PlayerPrefsKillSoakTest, AKillAtAnyMomentLeavesTheLastSaveOrTheOneBefore) {
  const test::KillSoakBudget budget = test::KillSoakBudget::FromEnvironment();
  PlayerPrefs::SetInt("coins", 0);
  PlayerPrefs::Save();

  // Seeded from the budget, so a run can be repeated with the same delays; the moment a kill lands
  // still depends on the machine.
  std::mt19937 random(budget.seed);
  std::uniform_int_distribution<int> killDelayMicroseconds(0, 4000);
  const auto start = std::chrono::steady_clock::now();
  int kills = 0, killsMidSave = 0;
  for (; kills < budget.kills && std::chrono::steady_clock::now() - start < budget.timeBound; ++kills) {
    test::ChildProcess child(kChildTest, {{"MTB_SOAK_DIR", dataDir().string()}});
    ASSERT_GT(child.pid(), 0);
    // Waits for the first report, so at least one save is finished before the random delay of up
    // to 4 ms begins.
    std::vector<std::string> reports = child.Reports(std::chrono::seconds(20));
    ASSERT_FALSE(reports.empty()) << "the child never saved";
    std::this_thread::sleep_for(std::chrono::microseconds(killDelayMicroseconds(random)));
    // Kill also hands back the reports that came in during the delay, and the last of all is
    // needed for the comparison.
    for (std::string& line : child.Kill()) reports.push_back(std::move(line));
    ASSERT_TRUE(std::all_of(reports.begin(), reports.end(),
                            [](const std::string& r) { return r.find_first_not_of("0123456789") == std::string::npos; }))
        << "the child failed: " << reports.back();
    const int reported = std::stoi(reports.back());

    RestartEngine();
    const int coins = PlayerPrefs::GetInt("coins", -1);
    // If the last report was 41, the file may hold 41 or 42. It cannot hold 43, because the child
    // reports 42 before it starts on that.
    ASSERT_TRUE(coins == reported || coins == reported + 1)
        << "after kill " << kills << ": the file holds " << coins << ", the last finished save " << reported;
    // Both values come from the same save, so a number from one and a text from another would show
    // up here.
    ASSERT_EQ(PlayerPrefs::GetString("last"), "save " + std::to_string(coins));
    ASSERT_FALSE(std::filesystem::exists(dataDir() / (std::string(PlayerPrefs::kFileName) + ".corrupt")))
        << "after kill " << kills;
    killsMidSave += coins == reported + 1 ? 1 : 0;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "stored settings kill soak: " << kills << " kills in " << seconds << " s"
            << (kills < budget.kills ? " (time bound reached before 1000)" : "") << "; " << killsMidSave
            << " landed after a save was on disk but before it was reported\n";
  // A slow machine may reach the time bound early, but too few kills would prove little, so a
  // minimum is required.
  EXPECT_GE(kills, budget.minimumKills);
}

}  // namespace
}  // namespace mtb
