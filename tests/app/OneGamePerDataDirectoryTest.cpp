// Each game holds the save in memory and writes it whole, so two games on one data directory
// would each overwrite the other's progress. The data directory lock keeps it to one: the others
// say so in one line and exit 1, and no win is lost.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "MtbProcess.h"
#include "platform/storage/DataDirectoryLock.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

int SavedCoins(const test::TempDir& dir) {
  const test::ProcessResult show = test::MtbProcess::Run({"save", "show", "--json", "--data-dir", dir.path().string()});
  EXPECT_EQ(show.exitCode, 0) << show.err;
  const auto json = nlohmann::json::parse(show.out, nullptr, false);
  return json.is_object() && json.contains("Coins") ? json["Coins"].get<int>() : -1;
}

// What one won race of level 1 pays on a fresh save, measured on a directory of its own.
int CoinsOfALevelOneWin() {
  static const int coins = [] {
    test::TempDir dir;
    const test::ProcessResult race = test::MtbProcess::Run({"race", "--level", "1", "--data-dir", dir.path().string()});
    EXPECT_EQ(race.exitCode, 0) << race.err;
    return SavedCoins(dir);
  }();
  return coins;
}

TEST(OneGamePerDataDirectoryTest, ASecondGameOnTheSameDirectorySaysSoAndLeavesTheSaveAlone) {
  test::TempDir dir;
  ASSERT_GT(CoinsOfALevelOneWin(), 0);
  ASSERT_EQ(test::MtbProcess::Run({"race", "--level", "1", "--data-dir", dir.path().string()}).exitCode, 0);
  {
    DataDirectoryLock running;
    ASSERT_TRUE(running.Acquire(dir.path()));
    const test::ProcessResult second = test::MtbProcess::Run({"race", "--level", "1", "--data-dir", dir.path().string()});
    EXPECT_EQ(second.exitCode, 1);
    EXPECT_EQ(second.err, "mtb: another game is already running on the data directory " + dir.path().string() +
                              " (process " + std::to_string(::getpid()) + ")\n");
    EXPECT_TRUE(second.out.empty()) << second.out;
  }
  EXPECT_EQ(SavedCoins(dir), CoinsOfALevelOneWin()) << "the refused game wrote nothing";
}

TEST(OneGamePerDataDirectoryTest, TenGamesStartedAtOnceLoseNoWin) {
  const int coinsOfAWin = CoinsOfALevelOneWin();
  ASSERT_GT(coinsOfAWin, 0);
  test::TempDir dir;
  std::vector<std::unique_ptr<test::MtbProcess>> games;
  for (int i = 0; i < 10; ++i)
    games.push_back(std::make_unique<test::MtbProcess>(
        std::vector<std::string>{"race", "--level", "1", "--data-dir", dir.path().string()}));
  int wins = 0, refused = 0;
  for (auto& game : games) {
    const test::ProcessResult r = game->Finish(std::chrono::seconds(120));
    ASSERT_FALSE(r.timedOut);
    if (r.exitCode == 0) {
      ++wins;
    } else {
      EXPECT_EQ(r.exitCode, 1) << r.err;
      EXPECT_NE(r.err.find("another game is already running"), std::string::npos) << r.err;
      ++refused;
    }
  }
  EXPECT_GE(wins, 1);
  // Games that did not overlap ran one after the other and each kept its win; none was undone.
  EXPECT_EQ(SavedCoins(dir), wins * coinsOfAWin) << wins << " games ran, " << refused << " were refused";
}

}  // namespace
}  // namespace mtb
