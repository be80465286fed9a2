#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/RegisterContent.h"
#include "content/race/RaceRun.h"
#include "platform/core/Random.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// Races as `mtb race` runs them: the player's bike on the autopilot against the level's riders.
class RaceBehaviourTest : public test::EngineTest {
 protected:
  RaceResult Run(const char* level, double timeLimit = 600, float effort = 1) {
    RegisterAllContent();
    RaceRequest request;
    request.level = level;
    request.timeLimit = timeLimit;
    request.effort = effort;
    std::string error;
    auto result = RunRace(request, error);
    EXPECT_TRUE(result) << error;
    return result ? *result : RaceResult{};
  }
  static const RaceBikeResult& Rider(const RaceResult& r, const std::string& name) {
    for (const RaceBikeResult& b : r.bikes)
      if (b.name == name) return b;
    ADD_FAILURE() << "no rider " << name;
    return r.bikes.front();
  }
  // Finishing order: the order of the times, one place each.
  static void ExpectPositionsAgreeWithTimes(const RaceResult& r) {
    for (const RaceBikeResult& a : r.bikes)
      for (const RaceBikeResult& b : r.bikes) {
        if (&a == &b) continue;
        EXPECT_NE(a.pos, b.pos) << a.name << " and " << b.name;
        if (a.completionSeconds < b.completionSeconds) {
          EXPECT_LT(a.pos, b.pos) << a.name << " before " << b.name;
          EXPECT_LE(a.completionTime, b.completionTime) << a.name << " before " << b.name;
        }
      }
  }
  // The names in finishing order.
  static std::vector<std::string> Order(const RaceResult& r) {
    std::vector<std::string> names(r.bikes.size());
    for (const RaceBikeResult& b : r.bikes) names[static_cast<size_t>(b.pos - 1)] = b.name;
    return names;
  }
};

TEST_F(RaceBehaviourTest, EveryBikeFinishesTheShortRaceInTheOrderOfItsTimes) {
  const RaceResult r = Run("race-short");
  ASSERT_EQ(r.bikes.size(), 6u);
  EXPECT_TRUE(r.allFinished);
  for (const RaceBikeResult& b : r.bikes) EXPECT_TRUE(b.finished) << b.name;
  ExpectPositionsAgreeWithTimes(r);
  EXPECT_LT(r.gameSeconds, 60) << "a short race";
  // The race was decided at the player's finish, after every checkpoint, and agrees with the
  // table: the race's own ranking froze with the player where the times put it.
  EXPECT_TRUE(r.decided);
  EXPECT_EQ(r.checkpointsPassed, r.checkpointsTotal);
  EXPECT_EQ(r.checkpointsTotal, 2);
  const RaceBikeResult& player = r.bikes.front();
  EXPECT_FALSE(player.ai);
  EXPECT_EQ(r.playerPosAtFinish, player.pos);
  EXPECT_EQ(r.win, player.pos == 1);
  EXPECT_GT(r.coinGain, 100);
  // The riders finish in the order of their legs (racers, trail bikes, the tourer), none of them
  // stuck or fallen.
  for (const char* racer : {"Rosa", "Kai"})
    for (const char* trail : {"Duke", "Ines"}) {
      EXPECT_LT(Rider(r, racer).completionSeconds, Rider(r, trail).completionSeconds) << racer << " " << trail;
      EXPECT_LT(Rider(r, trail).completionSeconds, Rider(r, "Milo").completionSeconds) << trail;
    }
  for (const RaceBikeResult& b : r.bikes) {
    if (!b.ai) continue;
    EXPECT_EQ(b.crashes, 0) << b.name;
    EXPECT_EQ(b.restarts, 0) << b.name;
  }
}

TEST_F(RaceBehaviourTest, TheShortRaceCanBeLostAndItsSeedDecidesHowItEnds) {
  // Rivals that match the player at the level the race is played at, and a random effort drawn
  // on the drop from the start: the seed changes who beats whom.
  std::set<std::vector<std::string>> orders;
  int wins = 0;
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    Random::InitState(seed);
    const RaceResult r = Run("race-short");
    EXPECT_TRUE(r.decided) << "seed " << seed;
    orders.insert(Order(r));
    wins += r.win;
    RestartEngine();
  }
  EXPECT_GE(orders.size(), 3u) << "finishing orders of ten seeds";
  EXPECT_LT(wins, 10) << "the player does not always win";
  // Pedalling at six tenths of the touch pedal, the player loses.
  const RaceResult slow = Run("race-short", 600, 0.6f);
  EXPECT_TRUE(slow.decided);
  EXPECT_FALSE(slow.win);
  EXPECT_GT(Rider(slow, "Player").pos, 2);
}

TEST_F(RaceBehaviourTest, TheSameRaceRunsTheSameWayAgain) {
  const RaceResult a = Run("race-short");
  RestartEngine();
  const RaceResult b = Run("race-short");
  ASSERT_EQ(a.bikes.size(), b.bikes.size());
  for (size_t k = 0; k < a.bikes.size(); ++k) {
    EXPECT_EQ(a.bikes[k].completionTime, b.bikes[k].completionTime) << a.bikes[k].name;
    EXPECT_EQ(a.bikes[k].distance, b.bikes[k].distance) << a.bikes[k].name;
    EXPECT_EQ(a.bikes[k].pos, b.bikes[k].pos) << a.bikes[k].name;
  }
  EXPECT_EQ(a.clock, b.clock);
  EXPECT_EQ(a.coinGain, b.coinGain);
}

TEST_F(RaceBehaviourTest, ComputerRidersFinishTheLongRaceInTheOrderOfTheirAbilities) {
  const RaceResult r = Run("race-long");
  EXPECT_TRUE(r.allFinished);
  EXPECT_GT(r.gameSeconds, 180) << "several minutes";
  ExpectPositionsAgreeWithTimes(r);
  EXPECT_EQ(r.checkpointsPassed, r.checkpointsTotal);
  EXPECT_LT(Rider(r, "Rosa").completionTime, Rider(r, "Duke").completionTime);
  EXPECT_LT(Rider(r, "Duke").completionTime, Rider(r, "Milo").completionTime);
  for (const RaceBikeResult& b : r.bikes) {
    if (b.ai) {
      EXPECT_EQ(b.restarts, 0) << b.name << " got stuck";
    }
  }
}

TEST_F(RaceBehaviourTest, TheTimeLimitEndsARaceBeforeEveryoneHasFinished) {
  const RaceResult r = Run("race-short", 20);
  EXPECT_FALSE(r.allFinished);
  EXPECT_FALSE(r.decided);
  EXPECT_FALSE(r.win);
  EXPECT_NEAR(r.gameSeconds, 20, 0.05);
  for (const RaceBikeResult& b : r.bikes) EXPECT_FALSE(b.finished) << b.name;
  // Unfinished bikes are placed by how far along the course they are.
  for (const RaceBikeResult& a : r.bikes) {
    for (const RaceBikeResult& b : r.bikes) {
      if (a.distance > b.distance) {
        EXPECT_LT(a.pos, b.pos) << a.name << " ahead of " << b.name;
      }
    }
  }
}

}  // namespace
}  // namespace mtb
