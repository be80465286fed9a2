#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "content/RegisterContent.h"
#include "content/race/RaceRun.h"
#include "content/race/RaceScene.h"
#include "platform/core/Time.h"
#include "race/MTBManager.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// Full grids on the race courses, watched frame by frame: every bike must reach the finish, none
// may sink under the ground, and none may go without getting further along the course for long.
class RaceCrowdTest : public test::EngineTest {
 protected:
  struct Watch {
    const bicycle_code* bike;
    std::string name;
    float best = -1e9f;          // furthest along the course so far, metres
    double bestAt = 0;           // game seconds when it got there
    double longestStall = 0;     // longest span without getting 1 m further, seconds
    float deepest = 0;           // metres below the ground at its deepest
  };

  void RunCrowd(const char* level, int opponents) {
    RegisterAllContent();
    RaceOptions options;
    options.opponents = opponents;
    options.driverControls = false;
    std::string error;
    auto race = BuildRace(level, options, error);
    ASSERT_TRUE(race) << error;
    DriveByAutopilot(*race);
    std::vector<Watch> watched;
    watched.push_back({race->player.bike, race->playerName});
    for (size_t k = 0; k < race->opponents.size(); ++k)
      watched.push_back({race->opponents[k].bike, race->opponentNames[k]});

    const TerrainSettings& terrain = race->level.terrain;
    const double limit = 600;
    auto allFinished = [&] {
      return std::all_of(watched.begin(), watched.end(), [](const Watch& w) { return w.bike->IsRaceComplete(); });
    };
    while (!allFinished() && Time::timeAsDouble() < limit) {
      Frames(1);
      const double now = Time::timeAsDouble();
      for (Watch& w : watched) {
        const Vector3 p = w.bike->transform()->position();
        w.deepest = std::max(w.deepest, terrain.HeightAt(p.x, p.z) - p.y);
        if (!race->race->startGame || w.bike->IsRaceComplete()) {
          w.bestAt = now;
          continue;
        }
        if (w.bike->distanceTraveled > w.best + 1) {
          w.best = w.bike->distanceTraveled;
          w.bestAt = now;
        }
        w.longestStall = std::max(w.longestStall, now - w.bestAt);
      }
    }
    int unfinished = 0;
    for (const Watch& w : watched) {
      if (!w.bike->IsRaceComplete()) ++unfinished;
      EXPECT_TRUE(w.bike->IsRaceComplete()) << w.name << " never finished, " << w.bike->distanceTraveled << " m along";
      EXPECT_LT(w.deepest, 3.5f) << w.name << " sank under the ground";
      EXPECT_LE(w.longestStall, 10.5) << w.name << " got nowhere for " << w.longestStall << " s";
    }
    EXPECT_EQ(unfinished, 0) << level << " with " << opponents << " rivals";
  }
};

TEST_F(RaceCrowdTest, EveryBikeOfAFullShortRaceFinishes) {
  for (int opponents : {30, 60}) {
    SCOPED_TRACE(opponents);
    RunCrowd("race-short", opponents);
    RestartEngine();
  }
}

TEST_F(RaceCrowdTest, EveryBikeOfAFullLongRaceFinishes) {
  for (int opponents : {30, 60}) {
    SCOPED_TRACE(opponents);
    RunCrowd("race-long", opponents);
    RestartEngine();
  }
}

}  // namespace
}  // namespace mtb
