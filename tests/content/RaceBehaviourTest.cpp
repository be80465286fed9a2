#include <gtest/gtest.h>

#include "content/RegisterContent.h"
#include "content/race/RaceRun.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// Races as `mtb race` runs them: the player's bike on the autopilot against the level's riders.
class RaceBehaviourTest : public test::EngineTest {
 protected:
  RaceResult Run(const char* level, double timeLimit = 600) {
    RegisterAllContent();
    RaceRequest request;
    request.level = level;
    request.timeLimit = timeLimit;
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
  // Finishing order by completion time, equal times sharing a place.
  static void ExpectPositionsAgreeWithTimes(const RaceResult& r) {
    for (const RaceBikeResult& a : r.bikes)
      for (const RaceBikeResult& b : r.bikes) {
        if (a.completionTime < b.completionTime) {
          EXPECT_LT(a.pos, b.pos) << a.name << " before " << b.name;
        } else if (a.completionTime == b.completionTime) {
          EXPECT_EQ(a.pos, b.pos) << a.name << " with " << b.name;
        }
      }
  }
};

TEST_F(RaceBehaviourTest, EveryBikeFinishesTheShortRaceInTheOrderOfItsTimes) {
  const RaceResult r = Run("race-short");
  ASSERT_EQ(r.bikes.size(), 4u);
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
  // The riders finish in the order of their legs, none of them stuck or fallen.
  EXPECT_LT(Rider(r, "Rosa").completionTime, Rider(r, "Duke").completionTime);
  EXPECT_LT(Rider(r, "Duke").completionTime, Rider(r, "Milo").completionTime);
  for (const RaceBikeResult& b : r.bikes) {
    if (!b.ai) continue;
    EXPECT_EQ(b.crashes, 0) << b.name;
    EXPECT_EQ(b.restarts, 0) << b.name;
  }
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
