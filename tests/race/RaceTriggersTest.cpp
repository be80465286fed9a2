#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"
#include "race/AI.h"
#include "race/Checkpoint.h"
#include "race/MTBManager.h"
#include "race/Player.h"
#include "race/Waypoint.h"
#include "support/RaceFixture.h"

namespace mtb {
namespace {

int LinesContaining(const std::string& text) {
  int n = 0;
  for (const LogLine& line : Log::Lines())
    if (line.text.find(text) != std::string::npos) ++n;
  return n;
}

class RaceTriggersTest : public test::RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    test::StraightRace course;
    course.checkpoints = {2, 4};
    course.opponents = 1;
    Race(course);
    ASSERT_TRUE(race);
    Seconds(2.1f);  // the first checkpoint is shown again at 2 s
  }
  Vector3 At(int waypoint) const { return race->course.waypoints[static_cast<size_t>(waypoint)]->transform()->position(); }
  // Puts the bike into the volume under a waypoint and lets the physics notice.
  void Enter(const BuiltBike& bike, int waypoint) {
    Place(bike, At(waypoint) + Vector3(0, 0.2f, 0));
    Steps(2);
  }
  void Leave(const BuiltBike& bike, int waypoint) {
    Place(bike, At(waypoint) + Vector3(0, 0.2f, 10));
    Steps(2);
  }
  Checkpoint* First() const { return race->checkpoints[0]; }
  Checkpoint* Second() const { return race->checkpoints[1]; }
};

TEST_F(RaceTriggersTest, CheckpointsArePassedInOrderOnlyAndOnlyByThePlayer) {
  ASSERT_EQ(race->race->currentCheckPoint.Get(), First());
  ASSERT_TRUE(First()->gameObject()->activeSelf());
  ASSERT_FALSE(Second()->gameObject()->activeSelf());

  Enter(race->player, 4);
  EXPECT_EQ(race->race->currentCheckPoint.Get(), First()) << "the second volume is not there yet";
  Enter(race->opponents[0], 2);
  EXPECT_EQ(race->race->currentCheckPoint.Get(), First()) << "a computer rider does not pass the player's checkpoint";
  EXPECT_TRUE(First()->gameObject()->activeSelf());

  Enter(race->player, 2);
  EXPECT_EQ(race->race->currentCheckPoint.Get(), Second());
  EXPECT_FALSE(First()->gameObject()->activeSelf());
  EXPECT_TRUE(Second()->gameObject()->activeSelf());

  Enter(race->player, 4);
  EXPECT_EQ(race->race->currentCheckPoint.Get(), Second()) << "the last one stays current, passed";
  EXPECT_FALSE(Second()->gameObject()->activeInHierarchy());
}

TEST_F(RaceTriggersTest, TheFinishEndsTheRaceOnceWhenEveryCheckpointIsPassed) {
  bicycle_code& bike = *race->player.bike;
  Enter(race->player, 6);
  EXPECT_TRUE(bike.IsRaceComplete()) << "marked finished with a checkpoint still open";
  EXPECT_TRUE(race->player.hub->rearBrakeOn);
  EXPECT_FALSE(race->race->IsGameOver()) << "but the race does not end there";
  EXPECT_TRUE(Log::Contains("Objective Trigered with rigid_bike"));

  Leave(race->player, 6);
  Enter(race->player, 2);
  Enter(race->player, 4);
  Leave(race->player, 6);
  Enter(race->player, 6);
  EXPECT_TRUE(race->race->IsGameOver());
  Leave(race->player, 6);
  Enter(race->player, 6);  // back over the line, as after a respawn
  EXPECT_EQ(LinesContaining("rigid_bike completed in"), 1) << "the race is decided once";
}

TEST_F(RaceTriggersTest, AComputerRiderFinishingFirstIsStoppedAndTheRaceGoesOn) {
  const BuiltBike& rival = race->opponents[0];
  Enter(rival, 6);
  EXPECT_TRUE(rival.bike->IsRaceComplete());
  EXPECT_TRUE(rival.hub->rearBrakeOn);
  EXPECT_FALSE(rival.root->GetComponent<AI>()->enabled());
  EXPECT_FALSE(race->race->IsGameOver());
  const int finishedAt = rival.bike->completionTime;
  Seconds(1);
  EXPECT_EQ(rival.bike->completionTime, finishedAt) << "its time stops at the finish";
  EXPECT_GT(race->player.bike->completionTime, finishedAt) << "the others' clocks go on";
}

TEST_F(RaceTriggersTest, ARivalWhoFinishedFirstLosesThePlayerTheRaceWhateverTheOthersDid) {
  // The player reaches the line with a checkpoint open after one rival, then a second rival
  // finishes while the player goes back for the checkpoint; the player's time stays that of its
  // first arrival, ahead of the second rival's but behind the first's.
  test::StraightRace course;
  course.checkpoints = {2, 4};
  course.opponents = 2;
  RestartEngine();
  Race(course);
  ASSERT_TRUE(race);
  Seconds(2.1f);
  Enter(race->opponents[0], 6);
  Seconds(1);
  Enter(race->player, 6);
  Leave(race->player, 6);
  Seconds(1);
  Enter(race->opponents[1], 6);
  ASSERT_LT(race->opponents[0].bike->completionTime, race->player.bike->completionTime);
  ASSERT_GT(race->opponents[1].bike->completionTime, race->player.bike->completionTime);
  Enter(race->player, 2);
  Enter(race->player, 4);
  Leave(race->player, 6);
  Enter(race->player, 6);
  ASSERT_TRUE(race->race->IsGameOver());
  EXPECT_FALSE(race->race->win) << "the first rival was over the line before the player";
}

TEST_F(RaceTriggersTest, FinishedBikesInTheWayNeitherStopNorDeflectTheRidersBehind) {
  // Nine finishers come to rest side on, end to end across the course 10 m before the line (as
  // after rolling back or being knocked there), and one rider still racing towards them.
  test::StraightRace course;
  course.opponents = 10;
  RestartEngine();
  Race(course);
  ASSERT_TRUE(race);
  Steps(2);
  for (int k = 0; k < 9; ++k) {
    const BuiltBike& finisher = race->opponents[static_cast<size_t>(k)];
    Enter(finisher, 6);
    ASSERT_TRUE(finisher.bike->IsRaceComplete());
    Place(finisher, At(6) + Vector3(-6.4f + 1.6f * static_cast<float>(k), 0.2f, -10));
    finisher.root->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  }
  Seconds(2);
  const BuiltBike& last = race->opponents[9];
  float widest = 0;  // how far it strays from the course's line, metres
  for (int frame = 0; frame < 60 * 40 && !last.bike->IsRaceComplete(); ++frame) {
    Frames(1);
    const Vector3 p = last.root->transform()->position();
    if (p.z > At(6).z - 25) widest = std::max(widest, std::fabs(p.x));
  }
  EXPECT_TRUE(last.bike->IsRaceComplete()) << "rode through the gate";
  EXPECT_LT(widest, 1.5f) << "straight through the finishers, not round them";
  EXPECT_EQ(last.bike->crashCount(), 0);
}

TEST_F(RaceTriggersTest, TheTrackerCountsTheWayAlongTheCourseAndWritesTheSpeedometer) {
  Player& tracker = *race->tracker;
  bicycle_code& bike = *race->player.bike;
  // Within 5 m of the waypoint it heads for, it heads for the next one.
  Place(race->player, At(1) + Vector3(0, 0.2f, 4.5f));
  Frames(1);
  EXPECT_EQ(tracker.targetIndex(), 2);
  EXPECT_NEAR(bike.distanceTraveled, race->course.waypoints[2]->atDistance - 15.5f, 0.2f);
  // The label shows whole km/h, at most about three times a second.
  bike.SetEnabled(false);  // the speed read-out stays as set
  bike.bikeSpeed = 23.9f;
  Seconds(0.35f);
  EXPECT_EQ(race->hud.speedText->text(), "23 K/h");
  EXPECT_NEAR(race->hud.needle->eulerAngles().z, 360 - 23.9f * 4, 0.1f) << "the dial turns 4 degrees per km/h";
}

}  // namespace
}  // namespace mtb
