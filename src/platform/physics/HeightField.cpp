#include "platform/physics/HeightField.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace mtb {

std::string HeightField::Problem() const {
  if (columns < 2 || rows < 2) return "needs at least 2 × 2 samples";
  if (!(cellSizeX > 0.0f) || !(cellSizeZ > 0.0f) || !std::isfinite(cellSizeX) || !std::isfinite(cellSizeZ))
    return "cell sizes must be positive";
  if (heights.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows))
    return "has " + std::to_string(heights.size()) + " heights for " + std::to_string(columns) + " × " +
           std::to_string(rows) + " samples";
  // A course's ground has tens of thousands of heights, almost always all finite: testing the
  // exponent bits (all ones for infinities and NaN) without an early exit checks many at once.
  constexpr uint32_t kExponentBits = 0x7f800000u;
  uint32_t notFinite = 0;
  for (float h : heights) notFinite |= static_cast<uint32_t>((std::bit_cast<uint32_t>(h) & kExponentBits) == kExponentBits);
  if (notFinite) return "has a height that is not a finite number";
  return {};
}

float HeightField::HeightAt(float localX, float localZ) const {
  if (columns < 2 || rows < 2 || heights.size() != static_cast<size_t>(columns) * static_cast<size_t>(rows))
    return 0.0f;
  const float gx = std::clamp(localX / cellSizeX, 0.0f, static_cast<float>(columns - 1));
  const float gz = std::clamp(localZ / cellSizeZ, 0.0f, static_cast<float>(rows - 1));
  // Keeps x + 1 inside the grid on the far edge: with 5 columns, gx = 4 gives x = 3 and fx = 1.
  const int x = std::min(static_cast<int>(gx), columns - 2);
  const int z = std::min(static_cast<int>(gz), rows - 2);
  const float fx = gx - static_cast<float>(x);
  const float fz = gz - static_cast<float>(z);
  auto at = [&](int ix, int iz) { return heights[static_cast<size_t>(iz) * static_cast<size_t>(columns) + static_cast<size_t>(ix)]; };
  const float h00 = at(x, z), h10 = at(x + 1, z), h01 = at(x, z + 1), h11 = at(x + 1, z + 1);
  // The cell's diagonal runs from (x, z) to (x + 1, z + 1).
  if (fx >= fz) return h00 + (h10 - h00) * fx + (h11 - h10) * fz;
  // Where fx equals fz both formulas give h00 + (h11 - h00) * fx, so the two triangles meet
  // without a step.
  return h00 + (h01 - h00) * fz + (h11 - h01) * fx;
}

}  // namespace mtb
