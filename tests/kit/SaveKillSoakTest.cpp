// A child process saves progress in a loop (coins up by one per save) and is killed with SIGKILL
// at random moments; after every kill the save file must hold the last save the child finished,
// or the one it was writing — never a reset, a damaged file, or a leftover that trips the next load.
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/core/Log.h"
#include "platform/storage/PersistentData.h"
#include "support/ChildProcess.h"
#include "support/EngineTest.h"
#include "support/KillSoak.h"

namespace mtb {
namespace {

// Must match the suite and name of the test below, or the parent starts a child that runs nothing.
// The DISABLED_ prefix keeps that endless loop out of ordinary runs.
constexpr const char* kChildTest = "SaveKillSoak.DISABLED_ChildSavesUntilKilled";

// The child: loads the save, then saves coins + 1, + 2, ... and reports each save once it returned.
TEST(SaveKillSoak, DISABLED_ChildSavesUntilKilled) {
  const char* dir = std::getenv("MTB_SOAK_DIR");
  ASSERT_NE(dir, nullptr);
  Log::SetEcho(false);
  PersistentData::SetDirectory(dir);
  SaveData::Instance = std::make_shared<SaveData>();
  // Created or Reset also counts as failure, since either means the parent's file was lost. The
  // reported word is not a number, which is how the parent recognises it.
  if (Kivo_SaveSystem::LoadProgress() != SaveLoadStatus::Loaded) {
    test::ChildProcess::Report("load-failed");
    return;
  }
  for (;;) {
    ++SaveData::Instance->Coins;
    if (!Kivo_SaveSystem::SaveProgress()) {
      test::ChildProcess::Report("save-failed");
      return;
    }
    // Reported after the save returns, so the file can be one save ahead of the last report but
    // not behind it.
    test::ChildProcess::Report(std::to_string(SaveData::Instance->Coins));
  }
}

class SaveKillSoakTest : public test::EngineTest {};

TEST_F(SaveKillSoakTest, AKillAtAnyMomentLeavesTheLastSaveOrTheOneBefore) {
  const test::KillSoakBudget budget = test::KillSoakBudget::FromEnvironment();
  SaveData::Instance = std::make_shared<SaveData>();
  SaveData::Instance->Level = 4;
  ASSERT_TRUE(Kivo_SaveSystem::SaveProgress());

  int killsMidSave = 0, leftoverTemporaries = 0;
  int32_t lastCoins = 0;
  const test::KillSoakRun run = test::RunKillSoak(budget, kChildTest, dataDir(), [&](int kill, int reported) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir())) files.insert(entry.path().filename());
    leftoverTemporaries += files.count("SavedGame.json.tmp") ? 1 : 0;
    files.erase("SavedGame.json.tmp");
    ASSERT_EQ(files, std::set<std::string>{"SavedGame.json"}) << "after kill " << kill;

    SaveData::Instance = std::make_shared<SaveData>();
    ASSERT_EQ(Kivo_SaveSystem::LoadProgress(), SaveLoadStatus::Loaded) << "after kill " << kill;
    const int32_t coins = SaveData::Instance->Coins;
    ASSERT_TRUE(coins == reported || coins == reported + 1)
        << "after kill " << kill << ": the file holds " << coins << " coins, the last finished save " << reported;
    ASSERT_EQ(SaveData::Instance->Level, 4);
    killsMidSave += coins == reported + 1 ? 1 : 0;
    ASSERT_GE(coins, lastCoins);
    lastCoins = coins;
  });
  std::cout << run.Describe("save kill soak", budget) << "; " << killsMidSave
            << " landed after a save was on disk but before it was reported, " << leftoverTemporaries
            << " left a half-written temporary file; final coins " << lastCoins << "\n";
}

}  // namespace
}  // namespace mtb
