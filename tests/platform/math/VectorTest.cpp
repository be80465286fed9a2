/*
 * Covers the vector types: arithmetic, lengths, angles, projection, stepping towards a target and
 * damping. Angles are in degrees, except the turn limit of RotateTowards, which is in radians.
 * Inputs without a direction, such as zero vectors or exactly opposite ones, have defined results,
 * so callers need no checks of their own for the cases tested here. Exact comparison is used where
 * the arithmetic leaves no rounding, and Near with a tolerance where roots or divisions come in.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ApproxEqual.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace mtb {
namespace {

using testing::Near;

TEST(Vector3, AxesFormALeftHandedBasis) {
  // The three products follow the cycle right, up, forward; swapping the operands of one would
  // flip its sign.
  EXPECT_EQ(Vector3::Cross(Vector3::right, Vector3::up), Vector3::forward);
  EXPECT_EQ(Vector3::Cross(Vector3::up, Vector3::forward), Vector3::right);
  EXPECT_EQ(Vector3::Cross(Vector3::forward, Vector3::right), Vector3::up);
  EXPECT_EQ(-Vector3::forward, Vector3::back);
  EXPECT_EQ(-Vector3::right, Vector3::left);
  EXPECT_EQ(-Vector3::up, Vector3::down);
}

TEST(Vector3, ArithmeticAndIndexing) {
  Vector3 v{1, 2, 3};
  v += Vector3{1, 1, 1};
  v *= 2.0f;
  // The addition comes first: (1 + 1) * 2 = 4, (2 + 1) * 2 = 6 and (3 + 1) * 2 = 8.
  EXPECT_EQ(v, (Vector3{4, 6, 8}));
  EXPECT_EQ(v / 2.0f - Vector3::one, (Vector3{1, 2, 3}));
  EXPECT_EQ(0.5f * v, v * 0.5f);
  v[2] = 10.0f;
  EXPECT_EQ(v[0] + v[1] + v[2], 20.0f);
  EXPECT_EQ(Vector3::Dot({1, 2, 3}, {4, -5, 6}), 12.0f);
  EXPECT_EQ(Vector3::Scale({1, 2, 3}, {2, 3, 4}), (Vector3{2, 6, 12}));
  EXPECT_EQ(Vector3::Min({1, 5, 3}, {2, 4, 3}), (Vector3{1, 4, 3}));
  EXPECT_EQ(Vector3::Max({1, 5, 3}, {2, 4, 3}), (Vector3{2, 5, 3}));
  EXPECT_TRUE(Vector3::Equals({1, 2, 3}, {1, 2, 3.000001f}));
  EXPECT_FALSE(Vector3::Equals({1, 2, 3}, {1, 2, 3.001f}));
}

TEST(Vector3, ConvertsExplicitlyToAndFromVector2) {
  EXPECT_EQ(Vector2(Vector3{1, 2, 3}), (Vector2{1, 2}));
  EXPECT_EQ(Vector3(Vector2{1, 2}), (Vector3{1, 2, 0}));
  // The fourth component is dropped, not divided by: w = 4 leaves x, y and z as they were.
  EXPECT_EQ(Vector3(Vector4{1, 2, 3, 4}), (Vector3{1, 2, 3}));
  EXPECT_EQ(Vector4(Vector3{1, 2, 3}, 1.0f), (Vector4{1, 2, 3, 1}));
  EXPECT_EQ(Vector4::Dot({1, 2, 3, 4}, {1, 1, 1, 1}), 10.0f);
}

TEST(Vector3, LengthAndNormalisation) {
  EXPECT_EQ((Vector3{3, 4, 0}).magnitude(), 5.0f);
  EXPECT_EQ((Vector3{3, 4, 0}).sqrMagnitude(), 25.0f);
  EXPECT_TRUE(Near((Vector3{0, 3, 4}).normalized(), {0, 0.6f, 0.8f}, 1e-6f));
  EXPECT_EQ((Vector3{1e-6f, 0, 0}).normalized(), Vector3::zero);  // too short for a direction
  Vector3 v{0, 0, -7};
  v.Normalize();
  EXPECT_EQ(v, Vector3::back);
  EXPECT_EQ(Vector3::Distance({1, 1, 1}, {1, 4, 5}), 5.0f);
  // The length is 50, so each component is scaled by 5 / 50.
  EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 30, 40}, 5.0f), {0, 3, 4}));
  EXPECT_EQ(Vector3::ClampMagnitude({0, 3, 0}, 5.0f), (Vector3{0, 3, 0}));
}

TEST(Vector3, AnglesAreDegreesAndSignedAboutTheAxis) {
  struct Case {
    Vector3 from, to;
    float angle, signedAboutUp;
  };
  // Turning from forward to right about up is positive. A half turn reads as +180, and a zero
  // vector gives 0 instead of NaN.
  const Case cases[] = {
      {Vector3::forward, Vector3::right, 90, 90},
      {Vector3::forward, Vector3::left, 90, -90},
      {Vector3::forward, Vector3::back, 180, 180},
      {Vector3::forward, Vector3::forward * 3.0f, 0, 0},
      {Vector3::forward, {1, 0, 1}, 45, 45},
      {Vector3::zero, Vector3::right, 0, 0},
      {{1, 0, 0}, {1, 0, 1e-4f}, 0.0057295779f, -0.0057295779f},  // acos would read 0 here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.from << " -> " << c.to);
    // The tolerance is 1e-5 up to one degree and grows in proportion above it. The last row
    // expects about 0.0057, so a result of 0 fails.
    EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.angle, 1e-5f * Mathf::Max(1.0f, c.angle));
    EXPECT_NEAR(Vector3::SignedAngle(c.from, c.to, Vector3::up), c.signedAboutUp, 1e-5f * Mathf::Max(1.0f, c.angle));
  }
}

TEST(Vector3, ProjectionAndReflection) {
  // The length of the axis must cancel out: the dot product is 8, the squared length 4, and 2 *
  // {0, 2, 0} gives 4.
  EXPECT_TRUE(Near(Vector3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0}));
  EXPECT_EQ(Vector3::Project({3, 4, 5}, Vector3::zero), Vector3::zero);
  EXPECT_TRUE(Near(Vector3::ProjectOnPlane({3, 4, 5}, Vector3::up * 10.0f), {3, 0, 5}));
  EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::up), {1, 1, 0}));
}

TEST(Vector3, MoveTowardsStopsAtTheTarget) {
  EXPECT_TRUE(Near(Vector3::MoveTowards(Vector3::zero, {10, 0, 0}, 3.0f), {3, 0, 0}));
  EXPECT_EQ(Vector3::MoveTowards(Vector3::zero, {10, 0, 0}, 30.0f), (Vector3{10, 0, 0}));
  // Start and target coincide, so there is no direction to step in and a division by the distance
  // would be 0 / 0.
  EXPECT_EQ(Vector3::MoveTowards(Vector3::one, Vector3::one, 1.0f), Vector3::one);
  EXPECT_EQ(Vector3::Lerp(Vector3::zero, {10, 0, 0}, 2.0f), (Vector3{10, 0, 0}));
  EXPECT_EQ(Vector3::LerpUnclamped(Vector3::zero, {10, 0, 0}, 2.0f), (Vector3{20, 0, 0}));
}

TEST(Vector3, RotateTowardsTurnsByAtMostTheGivenRadians) {
  const float quarter = Mathf::PI / 4.0f;
  EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::forward, Vector3::right, quarter, 0.0f),
                   {std::sqrt(0.5f), 0, std::sqrt(0.5f)}));
  // The 10 radians exceed the quarter turn left, so the direction lands on right. The length
  // changes separately, by at most 1: from 1 towards 4 it reaches 2.
  EXPECT_TRUE(Near(Vector3::RotateTowards(Vector3::forward, Vector3::right * 4.0f, 10.0f, 1.0f), {2, 0, 0}));
  // Opposite vectors define no plane to turn in, so the test fixes only the length and the angle
  // turned, not the side.
  const Vector3 away = Vector3::RotateTowards(Vector3::forward, Vector3::back, quarter, 0.0f);
  EXPECT_NEAR(away.magnitude(), 1.0f, 1e-5f);  // opposite directions still turn, without NaN
  EXPECT_NEAR(Vector3::Angle(away, Vector3::forward), 45.0f, 1e-3f);
}

TEST(Vector3, OrthoNormalizeBuildsAPerpendicularUnitBasis) {
  Vector3 normal{0, 2, 0};
  // Taking the part along up out of {1, 1, 0} leaves {1, 0, 0}, the expected tangent.
  Vector3 tangent{1, 1, 0};
  // A zero vector offers no direction, so a third axis has to be made up from the other two.
  Vector3 binormal{0, 0, 0};
  Vector3::OrthoNormalize(normal, tangent, binormal);
  EXPECT_EQ(normal, Vector3::up);
  EXPECT_TRUE(Near(tangent, Vector3::right));
  EXPECT_NEAR(binormal.magnitude(), 1.0f, 1e-6f);
  EXPECT_NEAR(Vector3::Dot(binormal, normal), 0.0f, 1e-6f);
  EXPECT_NEAR(Vector3::Dot(binormal, tangent), 0.0f, 1e-6f);

  Vector3 parallel = Vector3::up * 3.0f;
  // The arguments are changed in place, and normal is already up from the call above. Taking the
  // up part out of parallel leaves nothing, so some perpendicular must be chosen; which one is
  // left open.
  Vector3::OrthoNormalize(normal, parallel);
  EXPECT_NEAR(parallel.magnitude(), 1.0f, 1e-6f);
  EXPECT_NEAR(Vector3::Dot(parallel, normal), 0.0f, 1e-6f);
}

TEST(Vector3, SmoothDampArrivesWithoutOvershoot) {
  const Vector3 target{4, -2, 8};
  Vector3 current = Vector3::zero;
  Vector3 velocity = Vector3::zero;
  for (int step = 0; step < 300; ++step) {
    current = Vector3::SmoothDamp(current, target, velocity, 0.3f, Mathf::Infinity, 0.02f);
    // Starting from the origin, this dot product is -84 and rises to 0 at the target; a positive
    // value means the motion went past it.
    ASSERT_LE(Vector3::Dot(current - target, target), 1e-4f);  // still on the near side
  }
  EXPECT_TRUE(Near(current, target, 1e-3f));
}

TEST(Vector2, AnglesArePositiveCounterClockwise) {
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-5f);
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::up, Vector2::right), -90.0f, 1e-5f);
  // Angle has no sign: {-1, -1} is 225 degrees counter-clockwise from right, which reads as 135.
  EXPECT_NEAR(Vector2::Angle(Vector2::right, {-1, -1}), 135.0f, 1e-4f);
  EXPECT_EQ(Vector2::Perpendicular(Vector2::right), Vector2::up);
}

TEST(Vector2, ArithmeticLengthAndHelpers) {
  Vector2 v{3, 4};
  EXPECT_EQ(v.magnitude(), 5.0f);
  EXPECT_TRUE(Near(v.normalized(), {0.6f, 0.8f}, 1e-6f));
  EXPECT_EQ(v[0] * v[1], 12.0f);
  EXPECT_EQ(2.0f * v - Vector2::one, (Vector2{5, 7}));
  EXPECT_EQ(Vector2::Dot(v, {2, -1}), 2.0f);
  EXPECT_EQ(Vector2::Lerp(Vector2::zero, v, 3.0f), v);
  // The distance is 5, so a step of 2.5 covers half of it.
  EXPECT_TRUE(Near(Vector2::MoveTowards(Vector2::zero, v, 2.5f), {1.5f, 2.0f}));
  EXPECT_TRUE(Near(Vector2::ClampMagnitude({30, 40}, 5.0f), v));
  EXPECT_TRUE(Near(Vector2::Reflect({1, -1}, Vector2::up), {1, 1}));
  Vector2 velocity;
  Vector2 current;
  // Velocity carries over from step to step; the 300 steps make 6 seconds, 30 times the smoothing
  // time.
  for (int step = 0; step < 300; ++step) current = Vector2::SmoothDamp(current, v, velocity, 0.2f, 100.0f, 0.02f);
  EXPECT_TRUE(Near(current, v, 1e-3f));
}

}  // namespace
}  // namespace mtb
