/*
 * Watches what the autopilot feeds into the player's controls on a straight course: pedal,
 * steering and brake, frame by frame. The fixture builds the race and hands the bike to the
 * autopilot; each test then steps frames, changes a waypoint, an obstacle or the finished flag,
 * and reads the values back from the hub. Frame counts matter, because a countdown of half a
 * second comes first.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "bike/MobileInputController.h"
#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "content/race/RaceAutopilot.h"
#include "content/race/RaceRun.h"
#include "platform/physics/BoxCollider.h"
#include "race/Waypoint.h"
#include "support/RaceFixture.h"

namespace mtb {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class RaceAutopilotTest : public test::RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    test::StraightRace course;
    // At 60 frames a second this is 30 frames, which the frame counts in the tests rely on.
    course.countdown = 0.5f;
    Race(course);
    // Stops the setup before the race is dereferenced; a fatal failure here also keeps the test
    // body from running.
    ASSERT_TRUE(race);
    DriveByAutopilot(*race);
  }
  controlHub& hub() const { return *race->player.hub; }
  Waypoint& waypoint(int i) const { return *race->course.waypoints[static_cast<size_t>(i)]; }
};

TEST_F(RaceAutopilotTest, ItPressesThePedalAsTheTouchButtonDoesOnceTheRaceIsReleased) {
  // 25 frames are 0.42 s, still inside the countdown. The six after them bring the total to 31
  // frames, or 0.52 s, just past the release.
  Frames(25, kFrame);
  EXPECT_EQ(hub().Vertical, 0) << "nothing during the countdown";
  Frames(6, kFrame);  // "GO", then pedalling
  ASSERT_GT(hub().Vertical, 0);
  const float before = hub().Vertical;
  Frames(1, kFrame);
  EXPECT_NEAR(hub().Vertical - before, kFrame, 1e-5f) << "ramped by the frame time";
  EXPECT_EQ(hub().VerticalMassShift, hub().Vertical);
  Frames(90, kFrame);
  EXPECT_FLOAT_EQ(hub().Vertical, MobileInputController::kFullPedal) << "and held at the touch ceiling";
}

TEST_F(RaceAutopilotTest, ItSteersTowardsTheNextWaypointAtTheButtonsRateAndBrakesOnItsHint) {
  // 40 frames are 0.67 s, so the countdown is over and the autopilot is already riding.
  Frames(40, kFrame);
  // The next waypoint far off to the right: steering moves at most 3 a second up to full lock.
  Vector3 p = waypoint(1).transform()->position();
  p.x += 60;
  waypoint(1).transform()->SetPosition(p);
  std::vector<float> steer;
  for (int i = 0; i < 30; ++i) {
    Frames(1, kFrame);
    steer.push_back(hub().Horizontal);
  }
  // The limit is 3/60 = 0.05 a frame, so going from straight to full lock takes at least 20
  // frames. The 30 recorded leave room to arrive there.
  for (size_t i = 1; i < steer.size(); ++i) EXPECT_LE(steer[i] - steer[i - 1], 3 * kFrame + 1e-5f);
  EXPECT_FLOAT_EQ(steer.back(), 1);
  waypoint(1).brake = true;
  Frames(1, kFrame);
  EXPECT_TRUE(hub().rearBrakeOn);
  EXPECT_EQ(hub().Vertical, 0) << "the pedal is let go while braking";
}

TEST_F(RaceAutopilotTest, ItPedalsAtItsShareOfTheTouchPedalAndPassesABikeInItsWay) {
  race->player.root->GetComponent<RaceAutopilot>()->effort = 0.6f;
  // A crate the size of a bike on the line, 30 m up the course.
  GameObject* crate = GameObject::Create("crate");
  // The crate is 1.2 m high, so a centre at 0.6 stands it on the ground at height 0.
  crate->transform()->SetPosition(Vector3(0, 0.6f, 30));
  crate->AddComponent<BoxCollider>()->SetSize(Vector3(0.4f, 1.2f, 1.6f));
  float widest = 0, pedal = 0;
  for (int frame = 0; frame < 60 * 12; ++frame) {
    Frames(1, kFrame);
    pedal = std::max(pedal, hub().Vertical);
    const Vector3 p = race->player.root->transform()->position();
    // Only the stretch from 10 m before the crate's centre to 2 m past it counts, so swerving
    // elsewhere cannot satisfy the check. The crate reaches 0.2 m to each side, and the 0.6 m
    // asked for below adds room for the bike's own width.
    if (p.z > 20 && p.z < 32) widest = std::max(widest, std::fabs(p.x));
  }
  EXPECT_FLOAT_EQ(pedal, 0.6f * MobileInputController::kFullPedal);
  EXPECT_GT(race->player.root->transform()->position().z, 40) << "past it";
  EXPECT_GT(widest, 0.6f) << "round it, not into it";
  EXPECT_EQ(race->player.bike->crashCount(), 0);
}

TEST_F(RaceAutopilotTest, PastTheFinishItLetsGoAndHoldsTheBrake) {
  Frames(40, kFrame);
  // Sets the flag directly instead of riding to the finish. One frame later pedal and steering
  // must be exactly 0, so they are dropped at once and not ramped down.
  race->player.bike->SetIsRaceComplete(true);
  Frames(1, kFrame);
  EXPECT_EQ(hub().Vertical, 0);
  EXPECT_EQ(hub().Horizontal, 0);
  EXPECT_TRUE(hub().rearBrakeOn);
}

}  // namespace
}  // namespace mtb
