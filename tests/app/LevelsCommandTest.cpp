/*
 * Runs the levels, level check and balance commands inside the test process and checks their exit
 * status and output. The listing and the balance figures are read as JSON, while the problems
 * found in a level file are compared as exact text. The checks rest on the shipped levels, so
 * changing those can change the figures expected here.
 */
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

TEST(LevelsCommandTest, ListsTenLevelsAndSurvivalWithTheirFigures) {
  const test::CommandResult run = test::RunMtb({"levels", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json out = nlohmann::json::parse(run.out);
  ASSERT_EQ(out["levels"].size(), 10u);
  std::vector<nlohmann::json> all(out["levels"].begin(), out["levels"].end());
  // Survival joins the ten levels so that it passes through the same checks.
  all.push_back(out["survival"]);
  for (const nlohmann::json& level : all) {
    SCOPED_TRACE(level.dump());
    for (const char* key : {"name", "lengthMetres", "climbMetres", "opponents", "timeLimit", "rewards"})
      EXPECT_TRUE(level.contains(key)) << key;
    EXPECT_GT(level["lengthMetres"].get<double>(), 500);
    // Null stands for a level without a clock; a limit of 0 is not allowed.
    EXPECT_TRUE(level["timeLimit"].is_null() || level["timeLimit"].get<int>() > 0);
    EXPECT_FALSE(level["rewards"].empty());
  }
  EXPECT_EQ(out["levels"][0]["level"], 1);
  EXPECT_EQ(out["survival"]["timeLimit"], 90);
  EXPECT_TRUE(out["levels"][1]["timeLimit"].is_null()) << "Ridge Run has no clock";
}

TEST(LevelsCommandTest, LevelCheckExitsZeroOneOrTwo) {
  test::TempDir dir;
  // Takes the files from the source tree, whatever MTB_ASSETS_DIR names at the time.
  const std::string shipped = std::string(MTB_SOURCE_DIR) + "/assets/levels/";
  const test::CommandResult good = test::RunMtb({"level", "check", shipped + "meadow.json", shipped + "summit.json"});
  EXPECT_EQ(good.exitCode, 0) << good.out << good.err;

  // The braces around the write end the stream's life, so the file is flushed and closed before
  // the check reads it.
  const std::string bad = (dir.path() / "bad.json").string();
  { std::ofstream(bad) << R"({"name": "bad", "terrain": {"kind": "lava", "size": [10, 10]}, "waypoints": []})"; }
  const test::CommandResult problems = test::RunMtb({"level", "check", shipped + "meadow.json", bad});
  EXPECT_EQ(problems.exitCode, 1);
  // Comparing the whole text shows that checking goes on after the first problem, that the order
  // is fixed, and that the sound file adds no line.
  EXPECT_EQ(problems.out,
            bad + ": terrain.kind: expected \"plane\" or \"heightfield\"\n" +
                bad + ": start: missing (expected an object)\n" +
                bad + ": waypoints: expected an array of at least 2 objects\n" +
                bad + ": race: missing (expected an object)\n" +
                bad + ": level: missing (expected an object)\n");

  // The worse outcome decides: bad.json alone would give 1, but a file that cannot be read raises
  // the status to 2.
  const test::CommandResult unreadable = test::RunMtb({"level", "check", bad, (dir.path() / "none.json").string()});
  EXPECT_EQ(unreadable.exitCode, 2);
  EXPECT_NE(unreadable.err.find("none.json: cannot be read"), std::string::npos) << unreadable.err;
  EXPECT_EQ(test::RunMtb({"level", "verify", bad}).exitCode, 2) << "a usage error";
}

// Races run in worker processes give the figures they give in one process: each race depends on
// its seed only.
TEST(LevelsCommandTest, BalanceFiguresDoNotDependOnHowManyWorkersRanThem) {
  // Two levels with two races each make four races, so the three workers of the second run cannot
  // share them evenly.
  const test::CommandResult one = test::RunMtb({"balance", "--levels", "1-2", "--races", "2", "--jobs", "1", "--json"});
  const test::CommandResult two = test::RunMtb({"balance", "--levels", "1-2", "--races", "2", "--jobs", "3", "--json"});
  ASSERT_EQ(one.exitCode, 0) << one.err;
  ASSERT_EQ(two.exitCode, 0) << two.err;
  const nlohmann::json a = nlohmann::json::parse(one.out), b = nlohmann::json::parse(two.out);
  // Only the figures per level are compared; the rest of the report is left out.
  EXPECT_EQ(a["levels"], b["levels"]);
  ASSERT_EQ(a["levels"].size(), 2u);
  const nlohmann::json& level = a["levels"][0];
  for (const char* key : {"level", "name", "races", "rivalFinishRate", "autopilotWinRate", "medianTime", "p90Time",
                          "crashesPerKm", "respawnsPerKm", "longestStuckSeconds", "coinsOnWin"})
    EXPECT_TRUE(level.contains(key)) << key;
  EXPECT_EQ(level["races"], 2);
  // A rate is a fraction, so 1.0 means that every rival finished.
  EXPECT_EQ(level["rivalFinishRate"], 1.0);
  EXPECT_GT(level["medianTime"].get<double>(), 30);
  // The total counts races over both levels, 2 x 2 = 4.
  EXPECT_NE(one.err.find("2/4 races"), std::string::npos) << "progress on stderr: " << one.err;
  // The range starts at a real level but ends past the tenth, and is refused as a usage error.
  EXPECT_EQ(test::RunMtb({"balance", "--levels", "3-11"}).exitCode, 2);
}

}  // namespace
}  // namespace mtb
