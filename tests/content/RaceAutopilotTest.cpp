#include <gtest/gtest.h>

#include "bike/MobileInputController.h"
#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "content/race/RaceRun.h"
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
    course.countdown = 0.5f;
    Race(course);
    ASSERT_TRUE(race);
    DriveByAutopilot(*race);
  }
  controlHub& hub() const { return *race->player.hub; }
  Waypoint& waypoint(int i) const { return *race->course.waypoints[static_cast<size_t>(i)]; }
};

TEST_F(RaceAutopilotTest, ItPressesThePedalAsTheTouchButtonDoesOnceTheRaceIsReleased) {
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
  for (size_t i = 1; i < steer.size(); ++i) EXPECT_LE(steer[i] - steer[i - 1], 3 * kFrame + 1e-5f);
  EXPECT_FLOAT_EQ(steer.back(), 1);
  waypoint(1).brake = true;
  Frames(1, kFrame);
  EXPECT_TRUE(hub().rearBrakeOn);
  EXPECT_EQ(hub().Vertical, 0) << "the pedal is let go while braking";
}

TEST_F(RaceAutopilotTest, PastTheFinishItLetsGoAndHoldsTheBrake) {
  Frames(40, kFrame);
  race->player.bike->SetIsRaceComplete(true);
  Frames(1, kFrame);
  EXPECT_EQ(hub().Vertical, 0);
  EXPECT_EQ(hub().Horizontal, 0);
  EXPECT_TRUE(hub().rearBrakeOn);
}

}  // namespace
}  // namespace mtb
