/*
 * Checks curve evaluation, key editing and the ready-made curves. Keys are kept sorted by time
 * with no two at the same time; evaluation blends between the two neighbouring keys using their
 * values and tangents, and holds the end values outside the range.
 */
#include "platform/math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace mtb {
namespace {

TEST(AnimationCurve, SteeringLimitCurveHasTheGameValues) {
  const AnimationCurve steeringLimit{{0, 20}, {100, 1}};  // degrees of steer by km/h
  struct Case {
    float speed, limit;
  };
  // Keys without tangents are flat at both ends, so the blend is 3s² - 2s³. At 30, s = 0.3 gives
  // 0.216, and 20 - 19 · 0.216 = 15.896. Speeds of -5 and 150 take the end values.
  const Case cases[] = {{50, 10.5f}, {30, 15.896f}, {-5, 20}, {150, 1}, {0, 20}, {100, 1}, {90, 1.532f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    EXPECT_NEAR(steeringLimit.Evaluate(c.speed), c.limit, 1e-4f);
  }
}

TEST(AnimationCurve, TangentsAreSlopesScaledByTheKeyInterval) {
  // Slope 1 over an interval of 10: a Hermite curve that is exactly the straight line.
  const AnimationCurve line{{0, 0, 0, 1}, {10, 10, 1, 0}};
  EXPECT_NEAR(line.Evaluate(2.5f), 2.5f, 1e-5f);
  EXPECT_NEAR(line.Evaluate(7.0f), 7.0f, 1e-5f);

  // Left key's out tangent and right key's in tangent are the ones used.
  const AnimationCurve bulge{{0, 0, 100, 4}, {2, 0, -4, 100}};
  EXPECT_NEAR(bulge.Evaluate(1.0f), 2.0f, 1e-5f);  // h10·dt·4 + h11·dt·(-4) = 1 + 1

  // An infinite tangent turns blending off: the left value holds right up to the next key's time,
  // where the new value starts.
  const AnimationCurve stepped{{0, 5, 0, std::numeric_limits<float>::infinity()}, {1, 9}};
  EXPECT_EQ(stepped.Evaluate(0.99f), 5.0f);
  EXPECT_EQ(stepped.Evaluate(1.0f), 9.0f);
}

TEST(AnimationCurve, EmptyAndSingleKeyCurves) {
  EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
  const AnimationCurve single{{2, 7}};
  EXPECT_EQ(single.Evaluate(-100.0f), 7.0f);
  EXPECT_EQ(single.Evaluate(2.0f), 7.0f);
  EXPECT_EQ(single.Evaluate(100.0f), 7.0f);
  EXPECT_EQ(single.Evaluate(NAN), 7.0f);
}

TEST(AnimationCurve, KeysStaySortedByTime) {
  AnimationCurve curve{{10, 1}, {0, 0}, {5, 3}};
  ASSERT_EQ(curve.length(), 3);
  EXPECT_EQ(curve.keys()[0].time, 0.0f);
  EXPECT_EQ(curve.keys()[2].time, 10.0f);
  EXPECT_EQ(curve.Evaluate(5.0f), 3.0f);

  // Returns the index after sorting: among 0, 5, 7 and 10 the new key is at 2. A refused key gives
  // -1 and leaves the curve as it was.
  EXPECT_EQ(curve.AddKey(7, 2), 2);
  EXPECT_EQ(curve.AddKey(-1, 4), 0);
  EXPECT_EQ(curve.AddKey(5, 99), -1);  // a key already sits at 5
  EXPECT_EQ(curve.AddKey(NAN, 1), -1);
  ASSERT_EQ(curve.length(), 5);
  for (int i = 1; i < curve.length(); ++i) EXPECT_LT(curve.keys()[i - 1].time, curve.keys()[i].time);
  EXPECT_EQ(curve.Evaluate(5.0f), 3.0f);

  // The index returned is the key's new place, so indices held from before a move may no longer
  // fit.
  EXPECT_EQ(curve.MoveKey(0, {20, 8}), 4);  // -1 moves to the end
  EXPECT_EQ(curve.Evaluate(30.0f), 8.0f);
  EXPECT_EQ(curve.MoveKey(0, {5, 1}), -1);  // onto another key's time
  EXPECT_EQ(curve.MoveKey(9, {50, 1}), -1);
  curve.RemoveKey(4);
  // Indices out of range are ignored, so one key in all is removed here.
  curve.RemoveKey(-1);
  curve.RemoveKey(17);
  EXPECT_EQ(curve.length(), 4);
  EXPECT_EQ(curve.Evaluate(30.0f), 1.0f);
}

TEST(AnimationCurve, KeysWithoutATimeAreDropped) {
  // NaN has no place in a sorted order, so that key is left out and the other two are sorted.
  const AnimationCurve curve(std::vector<Keyframe>{{NAN, 5}, {1, 2}, {0, 1}});
  ASSERT_EQ(curve.length(), 2);
  EXPECT_EQ(curve.Evaluate(0.0f), 1.0f);
}

TEST(AnimationCurve, FactoryCurves) {
  const AnimationCurve linear = AnimationCurve::Linear(1, 10, 3, 20);
  EXPECT_NEAR(linear.Evaluate(1.5f), 12.5f, 1e-5f);
  EXPECT_NEAR(linear.Evaluate(2.0f), 15.0f, 1e-5f);
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
  // With flat ends the value at 0.1 is 0.03 - 0.002 = 0.028.
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f);  // slow start
  EXPECT_EQ(AnimationCurve::Constant(0, 5, 3).Evaluate(2.0f), 3.0f);
  // Both ends share time 2, and since times must differ a single key remains.
  EXPECT_EQ(AnimationCurve::Linear(2, 1, 2, 9).length(), 1);
}

}  // namespace
}  // namespace mtb
