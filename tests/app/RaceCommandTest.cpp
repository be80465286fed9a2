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
  ASSERT_EQ(out["bikes"].size(), 4u);
  const std::vector<std::string> bikeKeys = {"name", "ai", "pos", "label", "completionTime", "finished",
                                             "distance", "crashes", "respawns", "restarts"};
  for (const nlohmann::json& bike : out["bikes"]) {
    ASSERT_EQ(bike.size(), bikeKeys.size());
    for (const std::string& key : bikeKeys) EXPECT_TRUE(bike.contains(key)) << key;
    EXPECT_TRUE(bike["finished"].get<bool>());
  }
  EXPECT_EQ(out["bikes"][0]["name"], "Player");
  EXPECT_FALSE(out["bikes"][0]["ai"].get<bool>());
  const nlohmann::json& race = out["race"];
  ASSERT_EQ(race.size(), 6u);
  for (const char* key : {"clock", "checkpointsPassed", "checkpointsTotal", "win", "coinGain", "bonus"})
    EXPECT_TRUE(race.contains(key)) << key;
  EXPECT_EQ(race["checkpointsPassed"], race["checkpointsTotal"]);
  EXPECT_EQ(race["bonus"], 2000);
}

TEST(RaceCommandTest, ExitsOneWhenTheTimeLimitEndsTheRaceAndPrintsTheTable) {
  const test::CommandResult run =
      test::RunMtb({"race", "--level", "race-short", "--opponents", "5", "--time-limit", "10"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("Rosa 2"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("not decided"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("time limit reached"), std::string::npos) << run.out;
}

TEST(RaceCommandTest, TheSameSeedGivesTheSameRace) {
  const std::vector<std::string> words = {"race", "--level", "race-short", "--json", "--seed", "9"};
  const test::CommandResult a = test::RunMtb(words);
  const test::CommandResult b = test::RunMtb(words);
  ASSERT_EQ(a.exitCode, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
}

TEST(RaceCommandTest, BadArgumentsAndLevelsWithoutARaceAreRefused) {
  struct Case {
    std::vector<std::string> words;
    int exitCode;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"race"}, 2, "--level NAME is required"},
      {{"race", "--level", "nowhere"}, 2, "unknown level 'nowhere'"},
      {{"race", "--level", "race-short", "--opponents", "61"}, 2, "--opponents must be a whole number from 0 to 60"},
      {{"race", "--level", "race-short", "--opponents", "2.5"}, 2, "--opponents"},
      {{"race", "--level", "race-short", "--countdown", "-1"}, 2, "--countdown"},
      {{"race", "--level", "race-short", "--time-limit", "0"}, 2, "--time-limit"},
      {{"race", "--level", "flat"}, 1, "flat.json: race: missing"},
  };
  for (const Case& c : cases) {
    const test::CommandResult run = test::RunMtb(c.words);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace mtb
