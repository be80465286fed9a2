/*
 * Rides a single bike over a named course with scripted input and judges the ride by its samples
 * and totals: speed, distance, crashes, respawns and restarts. Each test fills a RideRequest with
 * course, length, sampling interval and timed keys or fields, and Run plays it through RunRide.
 * Limits are loose bands around believable riding, not exact values.
 */
#include <gtest/gtest.h>

#include "content/RegisterContent.h"
#include "content/ride/RideRun.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class RideBehaviourTest : public test::EngineTest {
 protected:
  RideResult Run(RideRequest request) {
    RegisterAllContent();
    std::string error;
    auto result = RunRide(request, error);
    EXPECT_TRUE(result) << error;
    // On failure the expectation above has already marked the test as failed; the empty result is
    // only there to have something to return.
    return result ? *result : RideResult{};
  }
  static RideRequest FullTouchPedal(const char* course, double seconds) {
    RideRequest r;
    r.course = course;
    r.seconds = seconds;
    r.fields = {{0, "Vertical", 0.8992806f}, {0, "VerticalMassShift", 0.8992806f}};
    return r;
  }
};

TEST_F(RideBehaviourTest, RidesStraightOnTheFlatForAMinuteAtFullTouchPedal) {
  const RideResult ride = Run(FullTouchPedal("flat", 60));
  EXPECT_EQ(ride.crashes, 0);
  EXPECT_GT(ride.topSpeed, 25) << "a believable speed on the flat";
  EXPECT_LT(ride.topSpeed, 50);
  EXPECT_GT(ride.distance, 400);
  for (const RideSample& s : ride.samples) {
    EXPECT_NEAR(s.position.x, 0, 2.0f) << "keeps a straight line at t=" << s.t;
    // Roll is an angle from 0 to 360, so upright lies on both sides of the wrap: 350 is a lean of
    // 10 degrees to the other side and passes.
    EXPECT_TRUE(s.roll < 15 || s.roll > 345) << "stays upright at t=" << s.t;
  }
}

TEST_F(RideBehaviourTest, CrashesIntoTheWallAndRespawnsTwoSecondsLater) {
  RideRequest request = FullTouchPedal("wall", 60);
  // Crash and respawn are each seen up to one sample late, so a step of 0.02 s keeps the measured
  // gap within the 0.05 s tolerance below.
  request.sampleEvery = 0.02;
  const RideResult ride = Run(request);
  ASSERT_GE(ride.crashes, 1);
  ASSERT_GE(ride.respawns, 1);
  double crashedAt = -1, respawnedAt = -1;
  for (const RideSample& s : ride.samples) {
    // Only the first crash and the first respawn are kept; -1 means not seen yet, so later crashes
    // in the same minute do not move the times.
    if (crashedAt < 0 && s.crashed) crashedAt = s.t;
    if (respawnedAt < 0 && s.respawns > 0) respawnedAt = s.t;
  }
  EXPECT_NEAR(respawnedAt - crashedAt, 2.0, 0.05);
}

TEST_F(RideBehaviourTest, ClimbsTheHills) {
  const RideResult ride = Run(FullTouchPedal("hills", 90));
  EXPECT_EQ(ride.crashes, 0);
  EXPECT_EQ(ride.restarts, 0) << "never stuck on a climb";
  EXPECT_GT(ride.distance, 500);
}

// With no input a bike stands where it was put on the level and, on a slope, can only roll down.
TEST_F(RideBehaviourTest, ABikeLeftAloneStandsOnTheFlatAndOnlyRollsDownhill) {
  RideRequest flat;
  flat.course = "flat";
  flat.seconds = 20;
  flat.sampleEvery = 0.1;
  const RideResult still = Run(flat);
  const Vector3 start = still.samples.front().position;
  // Measured from the first sample and not from the one before, so even a very slow creep adds up
  // and fails.
  for (const RideSample& s : still.samples)
    ASSERT_LT(Vector3::Distance(s.position, start), 0.2f) << "crept off at t=" << s.t;

  // The second ride needs an engine without the first ride's bike and course in it.
  RestartEngine();
  RideRequest hills = flat;
  hills.course = "hills";
  hills.seconds = 40;
  const RideResult rolled = Run(hills);
  EXPECT_EQ(rolled.crashes, 0);
  float lowest = rolled.samples.front().position.y;
  for (const RideSample& s : rolled.samples) {
    // The limit is the starting height, not the previous sample: the bike may run up the far side
    // of a valley as long as it stays below where it began.
    ASSERT_LT(s.position.y, rolled.samples.front().position.y + 0.05f) << "climbed on its own at t=" << s.t;
    lowest = std::min(lowest, s.position.y);
  }
  EXPECT_LT(lowest, rolled.samples.front().position.y - 3.0f) << "rolled down into the valley";
}

// Reverse pedalling backs the bike away slowly and steadily; it never turns into forward drive.
TEST_F(RideBehaviourTest, ReversePedallingBacksAwayBelowItsLimitAndIsNotTakenForStuck) {
  RideRequest request;
  request.course = "flat";
  request.seconds = 20;
  request.sampleEvery = 0.1;
  // The order matters: the bike settles, C switches to reverse at 1.5 s, pedalling starts at 1.6
  // s, and the checks begin at 1.7 s when both have taken effect.
  request.keys = {{1.5, KeyCode::C, 0}};  // settled and standing still
  request.fields = {{1.6, "Vertical", 0.8992806f}};
  const RideResult ride = Run(request);
  EXPECT_EQ(ride.restarts, 0);
  EXPECT_EQ(ride.crashes, 0);
  const float startZ = ride.samples.front().position.z;
  for (const RideSample& s : ride.samples) {
    if (s.t < 1.7) continue;
    ASSERT_TRUE(s.isReverseOn) << "t=" << s.t;
    ASSERT_LT(s.position.z, startZ + 0.05f) << "went forwards at t=" << s.t;
    ASSERT_LE(s.bikeSpeed, 6.0f) << "t=" << s.t;
  }
  EXPECT_LT(ride.samples.back().position.z, startZ - 10.0f) << "backed away";
  // bikeSpeed is positive here although z is falling, so it does not tell the direction; the
  // position checks do that.
  EXPECT_GT(ride.samples.back().bikeSpeed, 1.5f) << "faster than a standing bike";
}

// The back flip's torque far exceeds the spin a bike may reach; on the ground it only tips the bike
// over its tyres and never launches it.
TEST_F(RideBehaviourTest, ABackFlipOnTheGroundTipsTheBikeOverWithoutLaunchingIt) {
  RideRequest request;
  request.course = "flat";
  request.seconds = 8;
  request.sampleEvery = 0.02;
  // Four seconds to settle first, then four more in which a launch would show in the highest
  // sample.
  request.keys = {{4.0, KeyCode::N, 0}};
  const RideResult ride = Run(request);
  float highest = 0;
  for (const RideSample& s : ride.samples) highest = std::max(highest, s.position.y);
  EXPECT_LT(highest, 3.0f) << "metres up";
  EXPECT_LT(ride.topSpeed, 30.0f);
}

}  // namespace
}  // namespace mtb
