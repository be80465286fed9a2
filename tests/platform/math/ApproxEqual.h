/*
 * Comparison helpers for math tests that return a gtest result with a readable message. Vectors
 * are compared by distance, matrices element by element, and rotations by the angle between them.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace mtb::testing {

// Gtest predicates that print both values on failure, for use as EXPECT_TRUE(Near(a, b)).

inline ::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  // A NaN distance fails this test, so it is reported as a mismatch.
  if (Vector3::Distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

inline ::testing::AssertionResult Near(const Vector2& actual, const Vector2& expected, float tolerance = 1e-4f) {
  if (Vector2::Distance(actual, expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not within " << tolerance << " of " << expected;
}

// Same rotation, q and -q included; tolerance in degrees.
inline ::testing::AssertionResult SameRotation(const Quaternion& actual, const Quaternion& expected,
                                               float toleranceDeg = 0.01f) {
  // The absolute value makes q and -q agree, and normalizing keeps the length of either input out
  // of the angle.
  const double dot = std::fabs(Quaternion::Dot(actual.normalized(), expected.normalized()));
  // Rounding can push the dot product slightly above 1, where acos gives NaN, hence the cap. The
  // half angle is doubled: a dot of 0 means 180 degrees.
  const double angleDeg = 2.0 * std::acos(std::min(1.0, dot)) * 180.0 / 3.14159265358979;
  if (angleDeg <= toleranceDeg) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " differs from " << expected << " by " << angleDeg << " degrees";
}

inline ::testing::AssertionResult Near(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance = 1e-4f) {
  for (int i = 0; i < 16; ++i) {
    // Written as a negated <= because NaN fails every comparison; a plain > would let a NaN
    // element pass.
    if (!(std::fabs(actual[i] - expected[i]) <= tolerance)) {
      return ::testing::AssertionFailure() << "element " << i << " differs:\n" << actual << "\nvs\n" << expected;
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace mtb::testing
