/*
 * Pins down the rotation conventions and the numeric edge cases of Quaternion. Most tests rotate
 * known vectors or compare whole rotations within a tolerance, so that q and its negation, which
 * turn vectors alike, can both pass. The Euler conversions are held to a stricter rule: two
 * reference functions here spell out the full formulas, and the results must match them bit for
 * bit. A change to the order of arithmetic in either place can therefore break those tests even
 * when the angles still look right.
 */
#include "platform/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ApproxEqual.h"

namespace mtb {
namespace {

using testing::Near;
using testing::SameRotation;

TEST(Quaternion, DefaultIsIdentity) {
  const Quaternion q;
  EXPECT_EQ(q.x, 0.0f);
  EXPECT_EQ(q.y, 0.0f);
  EXPECT_EQ(q.z, 0.0f);
  EXPECT_EQ(q.w, 1.0f);
  EXPECT_EQ(q * Vector3(1, 2, 3), Vector3(1, 2, 3));
}

TEST(Quaternion, EulerAxesTurnTheWayTheEngineDoes) {
  struct Case {
    Vector3 euler, input, expected;
  };
  // The mixed cases tell the order apart. For (90, 0, 90), roll takes right to up and pitch then
  // takes up to forward; with pitch first, right would stay put and roll would end at up.
  const Case cases[] = {
      {{0, 90, 0}, Vector3::forward, Vector3::right},  // yaw right
      {{90, 0, 0}, Vector3::forward, Vector3::down},   // pitch nose down
      {{0, 0, 90}, Vector3::right, Vector3::up},       // roll
      {{0, -90, 0}, Vector3::forward, Vector3::left},
      // Pitch is applied before yaw, roll before pitch.
      {{90, 90, 0}, Vector3::forward, Vector3::down},
      {{0, 90, 90}, Vector3::right, Vector3::up},
      {{90, 0, 90}, Vector3::right, Vector3::forward},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Euler" << c.euler);
    EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected));
  }
}

TEST(Quaternion, EulerComposesRollThenPitchThenYaw) {
  // The right factor acts first, so this reads from right to left as roll, pitch, yaw.
  const Quaternion composed =
      Quaternion::Euler(0, 35, 0) * Quaternion::Euler(-20, 0, 0) * Quaternion::Euler(0, 0, 70);
  EXPECT_TRUE(SameRotation(Quaternion::Euler(-20, 35, 70), composed, 1e-3f));
}

TEST(Quaternion, ProductAppliesTheRightOperandFirst) {
  const Quaternion a = Quaternion::Euler(10, 80, -30);
  const Quaternion b = Quaternion::Euler(-45, 5, 120);
  const Vector3 v{0.3f, -2.0f, 1.5f};
  EXPECT_TRUE(Near((a * b) * v, a * (b * v)));
  // Confirms that the two orders really differ for these angles, so the check above can tell them
  // apart.
  EXPECT_FALSE(Vector3::Equals((a * b) * v, (b * a) * v, 1e-2f));
}

TEST(Quaternion, EulerAnglesReadBackInZeroTo360) {
  struct Case {
    Vector3 input, expected;
  };
  // At a pole yaw and roll turn about the same line, so just their combination can be recovered:
  // 30 - 20 = 10 at pitch 90 and 30 + 20 = 50 at pitch -90.
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-10, 0, 0}, {350, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{0, 0, -45}, {0, 0, 315}},
      {{45, -135, 60}, {45, 225, 60}},
      {{350, 370, -20}, {350, 10, 340}},
      {{-30, 720, 400}, {330, 0, 40}},
      {{0, 180, 0}, {0, 180, 0}},
      {{100, 0, 0}, {80, 180, 180}},  // pitch beyond 90 reads as the same pose turned round
      {{180, 0, 0}, {0, 180, 180}},
      {{89, 30, 20}, {89, 30, 20}},  // near the poles the split is still exact
      {{-89, 200, 10}, {271, 200, 10}},
      {{89.9f, 30, 20}, {89.9f, 30, 20}},
      {{90, 30, 20}, {90, 10, 0}},  // at the poles yaw takes all the turning, roll is 0
      {{-90, 30, 20}, {270, 50, 0}},
      {{90, 0, 0}, {90, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "Euler" << c.input);
    const Quaternion q = Quaternion::Euler(c.input);
    const Vector3 read = q.eulerAngles();
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(read[axis], 0.0f);
      EXPECT_LT(read[axis], 360.0f);
      // Takes the difference around the circle, so a reading of 359.99 counts as 0.01 away from 0.
      EXPECT_NEAR(Mathf::DeltaAngle(read[axis], c.expected[axis]), 0.0f, 0.02f) << "axis " << axis << " read " << read;
    }
    // Different angle triples can name one pose, so the read angles must also rebuild the rotation
    // they came from.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(read), q));
  }
}

TEST(Quaternion, EulerAnglesJustBelowZeroNeverRead360) {
  // Floats near 360 lie about 3e-5 apart, so -1e-5 + 360 rounds to exactly 360 and would leave the
  // half-open range unless it is brought back to 0.
  const float tiny[] = {-1e-5f, -1e-7f, -0.0f};
  for (float angle : tiny) {
    const Vector3 read = Quaternion::Euler(angle, angle, angle).eulerAngles();
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(read[axis], 0.0f);
      EXPECT_LT(read[axis], 360.0f);
    }
  }
  Quaternion q;
  q.SetEulerAngles({0, 45, 0});
  EXPECT_TRUE(Near(q.eulerAngles(), {0, 45, 0}, 1e-3f));
}

TEST(Quaternion, AngleAxisRotatesAboutTheAxis) {
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::up) * Vector3::forward, Vector3::right));
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, {0, 0, 5}) * Vector3::right, Vector3::up));  // axis of any length
  // Half a turn about the diagonal between x and y swaps those two axes.
  EXPECT_TRUE(Near(Quaternion::AngleAxis(180, {1, 1, 0}) * Vector3::right, Vector3::up));
  EXPECT_TRUE(Near(Quaternion::AngleAxis(-90, Vector3::right) * Vector3::forward, Vector3::up));
  // A zero vector gives no axis to turn about, so the result is the identity whatever the angle.
  EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity);
  EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(30, Vector3::up), Quaternion::Euler(0, 30, 0)));
}

TEST(Quaternion, ToAngleAxisRecoversTheRotation) {
  float angle = 0;
  Vector3 axis;
  Quaternion::AngleAxis(120, {1, 1, 0}).ToAngleAxis(angle, axis);
  EXPECT_NEAR(angle, 120.0f, 1e-3f);
  EXPECT_TRUE(Near(axis, Vector3{1, 1, 0}.normalized()));
  // The identity has no axis of its own; callers get angle 0 with right as a usable unit axis.
  Quaternion::identity.ToAngleAxis(angle, axis);
  EXPECT_EQ(angle, 0.0f);
  EXPECT_EQ(axis, Vector3::right);
}

TEST(Quaternion, InverseUndoesTheRotation) {
  const Quaternion q = Quaternion::Euler(33, -71, 12);
  const Vector3 v{1, 2, 3};
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
  // The product passes through rounding twice, hence the looser tolerance.
  EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity, 1e-3f));
  EXPECT_TRUE(SameRotation(Quaternion::Inverse(Quaternion::Euler(0, 90, 0)), Quaternion::Euler(0, -90, 0)));
}

TEST(Quaternion, LookRotationTurnsForwardOntoTheDirection) {
  // Includes straight up and down and a direction almost straight down, where forward runs along
  // the default up and a cross product of the two gives no usable right axis.
  const Vector3 directions[] = {Vector3::forward, Vector3::right, Vector3::back, {1, 2, 3},
                                {-0.2f, -0.9f, 0.1f}, Vector3::up, Vector3::down, {0, -1, 1e-4f}};
  for (const Vector3& d : directions) {
    SCOPED_TRACE(::testing::Message() << "direction " << d);
    const Quaternion q = Quaternion::LookRotation(d);
    EXPECT_TRUE(Near(q * Vector3::forward, d.normalized()));
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    // Near the vertical the level-right rule is not checked. The steep (-0.2, -0.9, 0.1) still is,
    // as its normalized y is about -0.97.
    if (std::fabs(d.normalized().y) < 0.99f) {
      EXPECT_NEAR((q * Vector3::right).y, 0.0f, 1e-5f);  // no roll: right stays level
      EXPECT_GT((q * Vector3::up).y, 0.0f);
    }
  }
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
  // The second argument says where up should point: a roll of -90 takes up onto right and leaves
  // forward alone.
  EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::forward, Vector3::right), Quaternion::Euler(0, 0, -90)));
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero), Quaternion::identity);
}

TEST(Quaternion, FromToRotationMapsOneDirectionOntoTheOther) {
  // Opposite directions are the hard pairs: their cross product is zero, so an axis square to them
  // has to be chosen. The last pair differs in length alone, which must not affect the turn.
  const Vector3 pairs[][2] = {{Vector3::forward, Vector3::right},
                              {{1, 2, 3}, {-3, 0.5f, 2}},
                              {Vector3::up, Vector3::down},
                              {Vector3::right, Vector3::left},
                              {Vector3::forward, Vector3::forward * 2.0f}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(::testing::Message() << pair[0] << " -> " << pair[1]);
    EXPECT_TRUE(Near(Quaternion::FromToRotation(pair[0], pair[1]) * pair[0].normalized(), pair[1].normalized()));
  }
  EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero, Vector3::up), Quaternion::identity);
}

TEST(Quaternion, SlerpHitsEndpointsAndMidpointOnTheShortArc) {
  const Quaternion from = Quaternion::identity;
  const Quaternion to = Quaternion::Euler(0, 90, 0);
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 0.0f), from));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 1.0f), to));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 0.5f), Quaternion::Euler(0, 45, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 0.25f), Quaternion::Euler(0, 22.5f, 0)));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, to, 3.0f), to));  // t clamped
  // Unclamped, t = 2 carries on along the same arc to twice 90 degrees.
  EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(from, to, 2.0f), Quaternion::Euler(0, 180, 0)));

  // Across 0/360, and with the target given as its negated (equivalent) quaternion.
  const Quaternion a = Quaternion::Euler(0, 10, 0);
  // 10 and 350 degrees are 20 apart through 0, so the midpoint is the identity; the long way round
  // would give 180.
  const Quaternion b = Quaternion::Euler(0, 350, 0);
  // Negating all four components keeps the rotation but flips the sign of the dot product, so
  // interpolation has to allow for the sign to stay on the short arc.
  const Quaternion negatedB{-b.x, -b.y, -b.z, -b.w};
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::identity));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, negatedB, 0.5f), Quaternion::identity));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, negatedB, 0.5f), Quaternion::identity));
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(from, to, 0.5f), Quaternion::Euler(0, 45, 0)));
  // Lerp clamps at the lower end too, so a negative t gives the start.
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(from, to, -1.0f), from));
}

TEST(Quaternion, AngleAndRotateTowards) {
  const Quaternion target = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, target), 90.0f, 1e-3f);
  // A rotation and its negation are no distance apart, although their dot product is -1.
  EXPECT_NEAR(Quaternion::Angle(target, {-target.x, -target.y, -target.z, -target.w}), 0.0f, 1e-3f);
  // The cosine of half this angle is about 1 - 3.8e-9, which a float rounds to 1, so an angle
  // taken from a float cosine alone would read 0.
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, Quaternion::Euler(0, 0.01f, 0)), 0.01f, 1e-4f);
  EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 170, 0), Quaternion::Euler(0, -170, 0)), 20.0f, 1e-3f);

  const Quaternion step = Quaternion::RotateTowards(Quaternion::identity, target, 10.0f);
  EXPECT_TRUE(SameRotation(step, Quaternion::Euler(0, 10, 0)));
  // The limit of 500 degrees exceeds the 90 that remain, so the result stops at the target and
  // does not overshoot.
  EXPECT_EQ(Quaternion::RotateTowards(Quaternion::identity, target, 500.0f), target);
}

TEST(Quaternion, EqualityToleratesTinyDifferencesOnly) {
  const Quaternion q = Quaternion::Euler(10, 20, 30);
  // As dot products, 0.05 degrees is about 1 - 9.5e-8 and 1 degree about 1 - 3.8e-5; the equality
  // limit has to fall between them.
  EXPECT_TRUE(q == q * Quaternion::Euler(0, 0.05f, 0));
  EXPECT_TRUE(q != q * Quaternion::Euler(0, 1.0f, 0));
  EXPECT_TRUE(q == Quaternion::Normalize({q.x * 3, q.y * 3, q.z * 3, q.w * 3}));
  // Zero length cannot be divided out, so the identity stands in for it.
  EXPECT_EQ(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::identity);
}


// The rotation built from angles, every component through sin and cos: what Euler must give bit
// for bit, whichever calls it saves.
Quaternion EulerByTheFormula(float xDeg, float yDeg, float zDeg) {
  // Works in double up to the final casts, so each component is rounded to float just once. The
  // order of the factors is part of the expected result, since another grouping can change the
  // last bit.
  const double k = 3.14159265358979323846 / 180.0;
  const double hx = 0.5 * xDeg * k, hy = 0.5 * yDeg * k, hz = 0.5 * zDeg * k;
  const double sx = std::sin(hx), cx = std::cos(hx), sy = std::sin(hy), cy = std::cos(hy), sz = std::sin(hz),
               cz = std::cos(hz);
  // This is yaw * pitch * roll multiplied out. With yaw and roll at zero it shrinks to (sx, 0, 0,
  // cx).
  return {static_cast<float>(cy * sx * cz + sy * cx * sz), static_cast<float>(sy * cx * cz - cy * sx * sz),
          static_cast<float>(cy * cx * sz - sy * sx * cz), static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

TEST(Quaternion, EulerWithZeroAnglesGivesTheSameBitsAsTheFullFormula) {
  // Negative zero is here because its sign can survive into the result, and 1e-30 because it is
  // tiny but not zero: a shortcut for zero angles must not swallow it.
  const float angles[] = {0.0f, -0.0f, 7.5f, -90.0f, 180.0f, 359.99f, 1e-30f};
  for (float x : angles)
    for (float y : angles)
      for (float z : angles) {
        const Quaternion got = Quaternion::Euler(x, y, z), want = EulerByTheFormula(x, y, z);
        // A byte comparison also tells 0 from -0, which == would let through.
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << x << " " << y << " " << z;
      }
}

// The angles as the plain formula gives them, with every atan2 and fmod called.
Vector3 EulerAnglesByTheFormula(const Quaternion& rotation) {
  // Normalizes first, since the terms below are rotation matrix entries only for a unit
  // quaternion.
  const Quaternion q = rotation.normalized();
  const double x = q.x, y = q.y, z = q.z, w = q.w, toDeg = 180.0 / 3.14159265358979323846;
  const double r10 = 2.0 * (x * y + w * z), r11 = 1.0 - 2.0 * (x * x + z * z);
  // Taking the cosine from two matrix entries lets atan2 find the pitch, which stays accurate near
  // 90 degrees where an arcsine loses digits.
  const double sinPitch = 2.0 * (w * x - y * z), cosPitch = std::sqrt(r10 * r10 + r11 * r11);
  double pitch = 0, yaw = 0, roll = 0;
  // Below this limit both arguments of the roll's atan2 are nearly zero, so roll stays 0 and yaw
  // takes the whole turn from other matrix entries. The cosine of 89.9995 degrees, about 8.7e-6,
  // falls under it; that of 89.999, about 1.7e-5, does not.
  if (cosPitch < 1e-5) {
    pitch = sinPitch > 0.0 ? 90.0 : -90.0;
    yaw = std::atan2(-(2.0 * (x * z - w * y)), 1.0 - 2.0 * (y * y + z * z)) * toDeg;
  } else {
    pitch = std::atan2(sinPitch, cosPitch) * toDeg;
    yaw = std::atan2(2.0 * (x * z + w * y), 1.0 - 2.0 * (x * x + y * y)) * toDeg;
    roll = std::atan2(r10, r11) * toDeg;
  }
  // Brings an angle into the range from 0 up to 360. The check for 360 comes after the cast
  // because it is the rounding to float that can reach it.
  auto wrap = [](double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    float result = static_cast<float>(wrapped);
    if (result >= 360.0f) result = 0.0f;
    // Adding 0 turns -0 into +0, so a zero angle has one bit pattern.
    return result + 0.0f;
  };
  return {wrap(pitch), wrap(yaw), wrap(roll)};
}

TEST(Quaternion, EulerAnglesOfSomeAxesGiveTheSameBitsAsTheFullFormula) {
  // The rows aim at places where a call could be skipped: zero numerators, signed zeros, the poles
  // and both signs of w. The last row makes sure that normalization is not skipped.
  const Quaternion rotations[] = {
      Quaternion::identity,
      Quaternion::Euler(0, 0, 3.25f),         // about one axis: two zero numerators
      Quaternion::Euler(0, 0, -1.5f),
      Quaternion::Euler(-20, 0, 0),
      Quaternion::Euler(0, 200, 0),
      Quaternion::Euler(10, 20, 30),
      Quaternion::Euler(90, 40, 0),           // at the pole
      Quaternion::Euler(-89.9999f, 10, 5),    // just off it
      Quaternion::Euler(89.999f, 10, 5),      // near the gimbal limit, on either side of it
      Quaternion::Euler(-89.9995f, 0, 20),
      Quaternion::Euler(89.99f, 0, 0),
      {-0.0f, -0.0f, -0.0f, 1.0f},            // negative zeros
      {0.0f, 0.0f, 0.0f, -1.0f},              // identity the other way round
      {0.0f, 0.0f, 1.0f, 0.0f},               // half a turn: a zero over a negative number
      {0.3f, -0.1f, 0.2f, 2.0f},              // not unit length
  };
  for (const Quaternion& q : rotations) {
    const Vector3 want = EulerAnglesByTheFormula(q);
    const Vector3 full = q.eulerAngles();
    EXPECT_EQ(std::memcmp(&full, &want, sizeof want), 0) << q;
    // Bits 0, 1 and 2 ask for x, y and z, so 1 to 7 covers every non-empty choice of axes.
    for (unsigned axes = 1; axes < 8; ++axes) {
      const Vector3 some = q.eulerAngles(axes);
      for (int k = 0; k < 3; ++k) {
        const float got = some[k], expected = want[k];
        // An axis that was not asked for is left unchecked, so callers must not rely on its value.
        if (axes & (1u << k)) {
          EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0) << q << " axes " << axes << " " << k;
        }
      }
    }
  }
}

// The promise runs one way: true must mean that both angles read within their limits, while false
// may also be given for a rotation that is level.
TEST(Quaternion, CertainlyLevelWithinNeverClaimsAnAngleThatReadsOutside) {
  // Limits are handed over as tangents, here for 10 degrees of pitch and 30 of roll.
  const double tan10 = std::tan(10.0 * 3.14159265358979323846 / 180.0);
  const double tan30 = std::tan(30.0 * 3.14159265358979323846 / 180.0);
  // Angles read from 0 up to 360, so a small negative tilt shows at the top: -5 reads as 355 and
  // passes a limit of 10.
  auto within = [](float angle, float limit) { return angle <= limit || angle >= 360.0f - limit; };
  int claimed = 0;
  // The step of 0.625 is exact in binary, so the sweep lands on -10, 10, -90 and 90 without drift
  // and also goes past both poles.
  for (float pitch = -95.0f; pitch <= 95.0f; pitch += 0.625f)
    for (float roll : {-180.0f, -40.0f, -30.001f, -29.999f, -10.0f, -9.999f, -0.5f, 0.0f, 5.0f, 10.001f, 29.99f, 90.0f})
      for (float yaw : {0.0f, 75.0f, -160.0f}) {
        const Quaternion q = Quaternion::Euler(pitch, yaw, roll);
        const Vector3 e = q.eulerAngles();
        if (q.CertainlyLevelWithin(tan10, tan30)) {
          ++claimed;
          EXPECT_TRUE(within(e.x, 10) && within(e.z, 30)) << pitch << " " << yaw << " " << roll << " reads " << e;
        }
      }
  // Without this count, a function that always answered false would pass the sweep.
  EXPECT_GT(claimed, 0);
  // Plainly level rotations are told level; a pole or a bike on its side is not.
  EXPECT_TRUE(Quaternion::Euler(1, 30, -2).CertainlyLevelWithin(tan10, tan30));
  EXPECT_FALSE(Quaternion::Euler(90, 0, 0).CertainlyLevelWithin(tan10, tan30));
  // The tangent of 180 degrees is 0, just as when level, so its size alone cannot settle the
  // matter.
  EXPECT_FALSE(Quaternion::Euler(0, 0, 180).CertainlyLevelWithin(tan10, tan30));
  EXPECT_FALSE(Quaternion::identity.CertainlyLevelWithin(0, 0));  // no room at all
}

}  // namespace
}  // namespace mtb
