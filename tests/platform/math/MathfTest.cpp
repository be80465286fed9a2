/*
 * Pins down the scalar math helpers: rounding, clamping and interpolation, angle wrapping, damped
 * motion and gradient noise. Most tests run a table of inputs through the static functions and
 * name the failing row with SCOPED_TRACE. The damping functions are the ones with state, a
 * velocity passed by reference that the caller must hand back on the next step, so those tests
 * simulate many steps in a loop. Edge inputs such as NaN, infinity, zero lengths and zero time
 * steps have fixed results here, which callers can depend on.
 */
#include "platform/math/Mathf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <type_traits>

namespace mtb {
namespace {

struct RoundCase {
  float input;
  float expected;
};

TEST(MathfRound, HalvesGoToTheEvenNeighbour) {
  // 0.49999997f guards against rounding as floor(x + 0.5): that sum becomes 1.0f in float and
  // would give 1. 2.5000002f is just past the half, so it goes up to 3 where 2.5f goes to 2.
  const RoundCase cases[] = {
      {0.5f, 0.0f},  {1.5f, 2.0f},   {2.5f, 2.0f},       {3.5f, 4.0f},   {-0.5f, -0.0f}, {-1.5f, -2.0f},
      {-2.5f, -2.0f}, {0.49999997f, 0.0f}, {2.5000002f, 3.0f}, {3.7f, 4.0f}, {-3.7f, -4.0f}, {-0.3f, -0.0f},
      {0.0f, 0.0f},  {16777217.0f, 16777217.0f}, {1e20f, 1e20f},
  };
  for (const RoundCase& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(Mathf::Round(c.input), c.expected);
    // EXPECT_EQ treats -0.0f and 0.0f as equal, so the sign bit is compared separately: -0.3f must
    // round to -0.0f.
    EXPECT_EQ(std::signbit(Mathf::Round(c.input)), std::signbit(c.expected));
    // Casting 1e20f to int is undefined behaviour, so that row skips the integer check; saturation
    // has its own test below.
    if (std::fabs(c.expected) < 1e9f) {
      EXPECT_EQ(Mathf::RoundToInt(c.input), static_cast<int>(c.expected));
    }
  }
}

TEST(MathfRound, IntegerConversionsSaturateInsteadOfOverflowing) {
  EXPECT_EQ(Mathf::RoundToInt(1e20f), INT_MAX);
  EXPECT_EQ(Mathf::RoundToInt(-1e20f), INT_MIN);
  // NaN has no nearest integer and becomes 0 instead of either limit.
  EXPECT_EQ(Mathf::RoundToInt(NAN), 0);
  EXPECT_EQ(Mathf::FloorToInt(Mathf::Infinity), INT_MAX);
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
  EXPECT_EQ(Mathf::CeilToInt(1.01f), 2);
  EXPECT_TRUE(std::isnan(Mathf::Round(NAN)));
}

TEST(Mathf, ScalarHelpersFollowTheEngineRules) {
  // Zero counts as positive, whichever sign bit it carries, so Sign gives 1 or -1 here and not 0.
  EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-0.0f), 1.0f);
  EXPECT_EQ(Mathf::Sign(-2.0f), -1.0f);
  EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
  EXPECT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1.0f);
  EXPECT_EQ(Mathf::Max({3, 7, 2}), 7);
  EXPECT_EQ(Mathf::Max(std::initializer_list<float>{}), 0.0f);
  // The magnitude of INT_MIN is one more than an int can hold, so the result saturates.
  EXPECT_EQ(Mathf::Abs(INT_MIN), INT_MAX);
  EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, 1.5f), 20.0f);
  EXPECT_EQ(Mathf::Lerp(10.0f, 20.0f, -1.0f), 10.0f);
  EXPECT_EQ(Mathf::LerpUnclamped(10.0f, 20.0f, 1.5f), 25.0f);
  EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 12.5f), 0.25f);
  EXPECT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 30.0f), 1.0f);
  // With equal ends the fraction would be 0 / 0; the result is 0 instead of NaN.
  EXPECT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
  EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
  EXPECT_EQ(Mathf::SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
  // The cubic t * t * (3 - 2t) at 0.25 is 0.0625 * 2.5 = 0.15625, times the range of 10.
  EXPECT_NEAR(Mathf::SmoothStep(0.0f, 10.0f, 0.25f), 1.5625f, 1e-6f);
  EXPECT_NEAR(Mathf::Atan2(1.0f, -1.0f), 0.75f * Mathf::PI, 1e-6f);
  EXPECT_NEAR(Mathf::PI * Mathf::Rad2Deg, 180.0f, 1e-4f);
}

TEST(Mathf, IntegerOverloadsOnlyWhenEveryArgumentIsTheSameIntegerType) {
  static_assert(std::is_same_v<decltype(Mathf::Clamp(5, 0, 3)), int>);
  // One float argument must select the float version: with ints, 2.5f would be cut to 2 and the
  // 0.5f below to 0.
  static_assert(std::is_same_v<decltype(Mathf::Clamp(2.5f, 0, 1)), float>);
  static_assert(std::is_same_v<decltype(Mathf::Min(1, 2.5f)), float>);
  EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
  EXPECT_EQ(Mathf::Clamp(2.5f, 0, 1), 1.0f);
  EXPECT_EQ(Mathf::Clamp(0.5f, 0, 1), 0.5f);
}

// The accepted gap grows with the values: at 1e6 a gap of 0.5 passes and 2 fails, while at 1 a gap
// of 1e-5 is already too much. Around 0 a relative tolerance shrinks to almost nothing, so the
// floor decides: Epsilon passes, 1e-30f does not.
TEST(Mathf, ApproximatelyUsesARelativeToleranceWithATinyFloor) {
  EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
  EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
  EXPECT_FALSE(Mathf::Approximately(1e6f, 1e6f + 2.0f));
  EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
  EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

struct AngleCase {
  float a;
  float b;
  float expected;
};

TEST(MathfAngles, DeltaAngleIsTheShortSignedDifference) {
  // Results lie above -180 and up to 180. A half turn reads as +180 from either side, and 0 to 190
  // reads as -170 because going back is shorter.
  const AngleCase cases[] = {
      {0, 90, 90},   {90, 0, -90},   {350, 10, 20},  {10, 350, -20}, {0, 180, 180}, {180, 0, 180},
      {0, -180, 180}, {0, 540, 180}, {720, 45, 45}, {0, 190, -170}, {-30, 30, 60}, {1080, -1, -1},
  };
  for (const AngleCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " -> " << c.b);
    EXPECT_NEAR(Mathf::DeltaAngle(c.a, c.b), c.expected, 1e-4f);
  }
}

TEST(MathfAngles, LerpAngleTakesTheShortWayAndClampsT) {
  struct Case {
    float a, b, t, expected;
  };
  // The result is not wrapped into 0 to 360: it is the start plus a share of the short difference.
  // 350 to 10 differs by 20, so halfway is 360; 720 to 10 ends at 730; 0 to 270 differs by -90, so
  // halfway is -45.
  const Case cases[] = {
      {350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 90, 2.0f, 90},      {0, 90, -1.0f, 0},
      {0, 270, 0.5f, -45},  {0, 90, 0.25f, 22.5f}, {720, 10, 1.0f, 730}, {90, 90, 0.5f, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.a << " -> " << c.b << " t " << c.t);
    EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, c.t), c.expected, 1e-4f);
  }
}

TEST(MathfAngles, RepeatAndPingPongWrap) {
  struct Case {
    float t, length, repeat, pingPong;
  };
  // Repeat stays at or above 0 for negative input, so -10 over 360 is 350. PingPong has a period
  // of twice the length: 370 is 10 past the turning point and reads 350, and 5.5 over 2 is 1.5
  // into the second period. A length of 0 gives 0 for both.
  const Case cases[] = {
      {370, 360, 10, 350}, {-10, 360, 350, 10}, {720, 360, 0, 0}, {5.5f, 2, 1.5f, 1.5f},
      {3, 2, 1, 1},        {1, 2, 1, 1},         {4, 2, 0, 0},     {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.t << " over " << c.length);
    EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-4f);
    EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-4f);
  }
}

TEST(MathfAngles, MoveTowardsStepsWithoutOvershooting) {
  struct Case {
    float current, target, maxDelta, expected, expectedAngle;
  };
  // MoveTowardsAngle crosses 0/360 the short way and lands exactly on the given target.
  const Case cases[] = {
      {0, 10, 3, 3, 3},      {0, 10, 20, 10, 10},     {10, 0, 3, 7, 7},          {5, 5, 1, 5, 5},
      {350, 10, 5, 345, 355}, {350, 10, 30, 320, 10},  {10, 350, 5, 15, 5},       {0, -90, 45, -45, -45},
  };
  // Both functions run on the same row to show where they part. From 350 to 10 by 5, the plain
  // version goes down to 345 and the angle version up to 355; by 30, the angle version covers the
  // 20 degree gap and returns 10, not 370.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.current << " -> " << c.target << " by " << c.maxDelta);
    EXPECT_NEAR(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.expected, 1e-4f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(c.current, c.target, c.maxDelta), c.expectedAngle, 1e-4f);
  }
}

TEST(MathfSmoothDamp, ConvergesWithoutOvershootAndKeepsSpeedLimit) {
  float current = 0.0f;
  float velocity = 0.0f;
  float previous = current;
  // 300 steps of 0.02 make 6 seconds, 20 times the smoothing time. ASSERT stops at the first bad
  // step instead of reporting each later one.
  for (int step = 0; step < 300; ++step) {
    current = Mathf::SmoothDamp(current, 10.0f, velocity, 0.3f, Mathf::Infinity, 0.02f);
    ASSERT_LE(current, 10.0f);
    ASSERT_GE(current, previous);
    previous = current;
  }
  EXPECT_NEAR(current, 10.0f, 1e-3f);
  EXPECT_NEAR(velocity, 0.0f, 1e-2f);

  // Limited to 2 units/s, one second covers about 2 units.
  current = 0.0f;
  // Velocity must be cleared with the position, or the second run would inherit motion from the
  // first.
  velocity = 0.0f;
  for (int step = 0; step < 50; ++step) current = Mathf::SmoothDamp(current, 100.0f, velocity, 0.1f, 2.0f, 0.02f);
  // The lower bound leaves room for the start, when the motion is still gaining speed from rest.
  EXPECT_GT(current, 1.5f);
  EXPECT_LT(current, 2.1f);
}

TEST(MathfSmoothDamp, ZeroDeltaTimeChangesNothing) {
  float velocity = 3.0f;
  EXPECT_EQ(Mathf::SmoothDamp(1.0f, 5.0f, velocity, 0.2f, Mathf::Infinity, 0.0f), 1.0f);
  EXPECT_EQ(velocity, 3.0f);
  // Starting on the target with no time passing is the case where a velocity worked out as
  // distance over time would be 0 / 0.
  velocity = 0.0f;
  EXPECT_EQ(Mathf::SmoothDamp(5.0f, 5.0f, velocity, 0.2f, Mathf::Infinity, 0.0f), 5.0f);
  EXPECT_FALSE(std::isnan(velocity));
}

TEST(MathfSmoothDamp, AngleTakesTheShortWayAcrossZero) {
  struct Case {
    float from, to, firstStepSign;
  };
  const Case cases[] = {{350, 10, 1}, {10, 350, -1}, {-170, 170, -1}, {90, 100, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
    float velocity = 0.0f;
    float angle = Mathf::SmoothDampAngle(c.from, c.to, velocity, 0.25f, Mathf::Infinity, 0.02f);
    EXPECT_EQ(Mathf::Sign(angle - c.from), c.firstStepSign);
    // Adding up the size of each step exposes both a wrong direction and any swinging back: 350 to
    // 10 must total 20, where the long way would total 340.
    float travelled = Mathf::Abs(angle - c.from);
    for (int step = 0; step < 300; ++step) {
      const float next = Mathf::SmoothDampAngle(angle, c.to, velocity, 0.25f, Mathf::Infinity, 0.02f);
      travelled += Mathf::Abs(next - angle);
      angle = next;
    }
    // The angle may end a full turn away from the target, such as 370 for 10, so it is compared
    // through DeltaAngle.
    EXPECT_NEAR(Mathf::DeltaAngle(angle, c.to), 0.0f, 1e-2f);
    EXPECT_NEAR(travelled, Mathf::Abs(Mathf::DeltaAngle(c.from, c.to)), 1e-2f);  // never the long way
  }
}

TEST(MathfPerlinNoise, IsDeterministicSmoothAndInRange) {
  // The extremes start at the opposite ends of the range, so the first sample replaces them.
  float lowest = 1.0f;
  float highest = 0.0f;
  for (int i = 0; i < 200; ++i) {
    for (int j = 0; j < 200; ++j) {
      // x runs from -13 to about 14.3, so the samples cross zero and cover negative cells too.
      const float x = i * 0.137f - 13.0f;
      const float y = j * 0.091f + 500.0f;
      const float n = Mathf::PerlinNoise(x, y);
      ASSERT_GE(n, 0.0f);
      ASSERT_LE(n, 1.0f);
      ASSERT_EQ(n, Mathf::PerlinNoise(x, y));
      // A tiny step in x may change the value only slightly, which fails if neighbouring cells do
      // not meet at their shared edge.
      ASSERT_NEAR(n, Mathf::PerlinNoise(x + 1e-3f, y), 1e-2f);
      lowest = Mathf::Min(lowest, n);
      highest = Mathf::Max(highest, n);
    }
  }
  EXPECT_LT(lowest, 0.25f);  // hills and valleys, not a flat plane
  EXPECT_GT(highest, 0.75f);
  EXPECT_EQ(Mathf::PerlinNoise(3.0f, 7.0f), 0.5f);  // lattice points have no slope contribution
  EXPECT_NEAR(Mathf::PerlinNoise(0.3f, 0.7f), Mathf::PerlinNoise(256.3f, -255.3f), 1e-4f);  // period 256
}

TEST(MathfPerlinNoise, OddCoordinatesGiveANumberNotACrash) {
  EXPECT_EQ(Mathf::PerlinNoise(NAN, 1.0f), 0.5f);
  EXPECT_EQ(Mathf::PerlinNoise(1.0f, Mathf::Infinity), 0.5f);
  // These coordinates are finite but far larger than an int can hold, so finding the lattice cell
  // must not overflow. Only the range is checked.
  const float far = Mathf::PerlinNoise(3e38f, -3e38f);
  EXPECT_GE(far, 0.0f);
  EXPECT_LE(far, 1.0f);
}

}  // namespace
}  // namespace mtb
