// The stored settings under SIGKILL at random moments: a child sets "coins" one higher and saves,
// over and over; after every kill the next run reads the last finished value or the one being
// written, and never finds the file damaged (which would set it aside and start empty).
#include <filesystem>
#include <iostream>
#include <string>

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

  int killsMidSave = 0;
  const test::KillSoakRun run = test::RunKillSoak(budget, kChildTest, dataDir(), [&](int kill, int reported) {
    RestartEngine();
    const int coins = PlayerPrefs::GetInt("coins", -1);
    ASSERT_TRUE(coins == reported || coins == reported + 1)
        << "after kill " << kill << ": the file holds " << coins << ", the last finished save " << reported;
    ASSERT_EQ(PlayerPrefs::GetString("last"), "save " + std::to_string(coins));
    ASSERT_FALSE(std::filesystem::exists(dataDir() / (std::string(PlayerPrefs::kFileName) + ".corrupt")))
        << "after kill " << kill;
    killsMidSave += coins == reported + 1 ? 1 : 0;
  });
  std::cout << run.Describe("stored settings kill soak", budget) << "; " << killsMidSave
            << " landed after a save was on disk but before it was reported\n";
}

}  // namespace
}  // namespace mtb
