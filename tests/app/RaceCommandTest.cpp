/*
 * Runs the race command on short levels and checks its exit code, its JSON report and its printed
 * table. Most tests read one run's output; two compare a pair of runs, to show that a seed fixes
 * the race and that measuring does not alter it. A finished race exits 0 even when the player
 * loses, a race cut off by the time limit exits 1, and bad arguments exit 2.
 */
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTestSupport.h"

namespace mtb {
namespace {

TEST(RaceCommandTest, PrintsEveryBikeAndTheRaceAsOneJsonObjectAndExitsZeroWhenAllFinished) {
  const test::CommandResult run = test::RunMtb({"race", "--level", "race-short", "--countdown", "1", "--json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json out = nlohmann::json::parse(run.out);
  ASSERT_EQ(out.size(), 2u);
  ASSERT_GE(out["bikes"].size(), 4u);
  const std::vector<std::string> bikeKeys = {"name",     "ai",       "pos",     "label",    "completionTime", "completionSeconds",
                                             "finished", "distance", "crashes", "respawns", "restarts"};
  int players = 0, previousPos = 0;
  double previousSeconds = 0;
  for (const nlohmann::json& bike : out["bikes"]) {
    // The equal count together with the check of each key means that a bike has exactly these
    // keys, so a new field has to be added here too.
    ASSERT_EQ(bike.size(), bikeKeys.size());
    for (const std::string& key : bikeKeys) EXPECT_TRUE(bike.contains(key)) << key;
    EXPECT_TRUE(bike["finished"].get<bool>());
    if (!bike["ai"].get<bool>()) ++players;
    // In finishing order, with the race clock's time (five per second, truncated) also in
    // seconds of game time.
    const double seconds = bike["completionSeconds"].get<double>();
    // Starting from 0 and comparing with the bike before proves that the list is sorted by
    // position and by time. Equal values are allowed.
    EXPECT_GE(bike["pos"].get<int>(), previousPos);
    EXPECT_GE(seconds, previousSeconds);
    previousPos = bike["pos"].get<int>();
    previousSeconds = seconds;
    // completionTime counts fifths of a second, rounded down, so the exact time lies within one
    // fifth above it. A value of 312 means from 62.4 up to but not including 62.6 seconds; the
    // 0.01 allows for rounding in the printed seconds.
    EXPECT_GE(seconds + 0.01, bike["completionTime"].get<int>() / 5.0);
    EXPECT_LT(seconds, (bike["completionTime"].get<int>() + 1) / 5.0);
  }
  // Exactly one bike is not marked as AI.
  EXPECT_EQ(players, 1);
  const nlohmann::json& race = out["race"];
  ASSERT_EQ(race.size(), 6u);
  for (const char* key : {"clock", "checkpointsPassed", "checkpointsTotal", "win", "coinGain", "bonus"})
    EXPECT_TRUE(race.contains(key)) << key;
  EXPECT_EQ(race["checkpointsPassed"], race["checkpointsTotal"]);
  EXPECT_EQ(race["bonus"], 2000);
}

TEST(RaceCommandTest, ExitsOneWhenTheTimeLimitEndsTheRaceAndPrintsTheTable) {
  // The limit is too short for the race to be decided. The table is printed all the same, with the
  // reason in it.
  const test::CommandResult run =
      test::RunMtb({"race", "--level", "race-short", "--opponents", "7", "--time-limit", "10"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("Rosa 2"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("not decided"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("time limit reached"), std::string::npos) << run.out;
}

TEST(RaceCommandTest, TheTableListsBikesInFinishingOrderAndSaysWhatTheCoinsAre) {
  const test::CommandResult run = test::RunMtb({"race", "--level", "race-short", "--effort", "0.6"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find(" seconds "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("race coin gain"), std::string::npos) << run.out;
  // Rows by position: the first row is 1st, and the slow autopilot is not in it.
  const size_t firstRow = run.out.find('\n') + 1;
  const std::string first = run.out.substr(firstRow, run.out.find('\n', firstRow) - firstRow);
  // The spaces on both sides matter: "1st " alone would also be found in "21st ".
  EXPECT_NE(first.find(" 1st "), std::string::npos) << run.out;
  EXPECT_EQ(first.find("player"), std::string::npos) << run.out;
  // The run above exited 0, so the exit code tells that the race was finished, not that it was
  // won.
  EXPECT_NE(run.out.find("loss"), std::string::npos) << run.out;
}

TEST(RaceCommandTest, TheSameSeedGivesTheSameRace) {
  const std::vector<std::string> words = {"race", "--level", "race-short", "--json", "--seed", "9"};
  const test::CommandResult a = test::RunMtb(words);
  const test::CommandResult b = test::RunMtb(words);
  ASSERT_EQ(a.exitCode, 0) << a.err;
  // The whole output is compared as text, so any difference in times, positions or crashes shows.
  EXPECT_EQ(a.out, b.out);
}

TEST(RaceCommandTest, BadArgumentsAndLevelsWithoutARaceAreRefused) {
  // The message is looked for as a part of stderr, so a case may give just the option's name where
  // the full wording does not matter.
  struct Case {
    std::vector<std::string> words;
    int exitCode;
    const char* message;
  };
  // Values lie just outside what is accepted, such as 61 opponents where 60 is the most, or effort
  // on either side of its range. The last case differs: the arguments are fine but the level has
  // no race, which exits 1 and not 2.
  const std::vector<Case> cases = {
      {{"race"}, 2, "--level NAME is required"},
      {{"race", "--level", "nowhere"}, 2, "unknown level 'nowhere'"},
      {{"race", "--level", "race-short", "--opponents", "61"}, 2, "--opponents must be a whole number from 0 to 60"},
      {{"race", "--level", "race-short", "--opponents", "2.5"}, 2, "--opponents"},
      {{"race", "--level", "race-short", "--countdown", "-1"}, 2, "--countdown"},
      {{"race", "--level", "race-short", "--time-limit", "0"}, 2, "--time-limit"},
      {{"race", "--level", "race-short", "--effort", "1.5"}, 2, "--effort"},
      {{"race", "--level", "1", "--effort", "-0.1"}, 2, "--effort"},
      {{"race", "--level", "flat"}, 1, "flat.json: race: missing"},
  };
  for (const Case& c : cases) {
    const test::CommandResult run = test::RunMtb(c.words);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST(RaceCommandTest, StatsShareTheWallTimeAmongThePartsOfTheGameAndLeaveTheRaceAsItWas) {
  const std::vector<std::string> race = {"race", "--level", "race-short", "--countdown", "1", "--json"};
  const test::CommandResult plain = test::RunMtb(race);
  std::vector<std::string> withStats = race;
  withStats.push_back("--stats");
  const test::CommandResult measured = test::RunMtb(withStats);
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  ASSERT_EQ(measured.exitCode, 0) << measured.err;
  nlohmann::json a = nlohmann::json::parse(plain.out), b = nlohmann::json::parse(measured.out);
  EXPECT_FALSE(a.contains("stats"));
  ASSERT_TRUE(b.contains("stats")) << measured.out;
  // A copy, since the entry is erased from b on the next line. With it gone, the two reports can
  // be compared whole.
  const nlohmann::json stats = b["stats"];
  b.erase("stats");
  EXPECT_EQ(a, b) << "measuring changed the race";
  EXPECT_GT(stats["frames"].get<int>(), 60);
  EXPECT_GT(stats["wallSeconds"].get<double>(), 0);
  EXPECT_GE(stats["allocationsPerFrame"].get<double>(), 0);
  double sum = 0;
  for (const auto& [group, share] : stats["shares"].items()) {
    EXPECT_GE(share.get<double>(), 0) << group;
    sum += share.get<double>();
  }
  // Shares are fractions of the wall time, so together they make 1, with 0.01 left for rounding.
  EXPECT_NEAR(sum, 1.0, 0.01) << "the parts add up to the frames' wall time";
  // A part missing from the report counts as 0.0 and fails the check like one that took no time.
  for (const char* part : {"physics step", "wheel colliders", "bike logic", "riders", "AI", "HUD and UI", "engine loop"})
    EXPECT_GT(stats["shares"].value(part, 0.0), 0.0) << part;

  // The table's form.
  const test::CommandResult table = test::RunMtb({"race", "--level", "race-short", "--countdown", "1", "--stats"});
  ASSERT_EQ(table.exitCode, 0) << table.err;
  EXPECT_NE(table.out.find("engine stats: "), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("heap allocations per frame"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("wheel colliders"), std::string::npos) << table.out;
}

}  // namespace
}  // namespace mtb
