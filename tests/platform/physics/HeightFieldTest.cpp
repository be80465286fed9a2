/*
 * Checks that HeightField::Problem() reports a single NaN or infinity among ordinary heights, and
 * returns an empty string for finite extremes.
 */
#include "platform/physics/HeightField.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace mtb {
namespace {

// A 5 × 4 grid (20 heights: more than one pass of a wide compare) with one height replaced.
HeightField FieldWith(size_t index, float height) {
  HeightField field;
  field.columns = 5;
  field.rows = 4;
  field.heights.assign(20, 1.5f);
  field.heights[index] = height;
  return field;
}

TEST(HeightFieldTest, EveryNonFiniteHeightIsRefusedWherever) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Index 19 is the last height: a compare taking 8 at a time covers 0 to 15 and leaves 16 to 19
  // over, so the remainder is tested too.
  for (const float bad : {nan, -nan, inf, -inf})
    for (const size_t index : {size_t{0}, size_t{7}, size_t{19}})
      EXPECT_EQ(FieldWith(index, bad).Problem(), "has a height that is not a finite number")
          << "height " << bad << " at " << index;
}

TEST(HeightFieldTest, ExtremeFiniteHeightsAreKept) {
  for (const float good : {FLT_MAX, -FLT_MAX, FLT_MIN, std::numeric_limits<float>::denorm_min(), -0.0f})
    EXPECT_EQ(FieldWith(19, good).Problem(), "") << "height " << good;
}

}  // namespace
}  // namespace mtb
