#pragma once
#include <string>
#include <vector>

namespace mtb {

// A regular grid of ground heights. Sample (x, z) lies at (x × cellSizeX, heights[z × columns + x],
// z × cellSizeZ) in the terrain object's local space, so the grid starts at the object's origin and
// extends along +x and +z.
struct HeightField {
  int columns = 0;         // samples along x, at least 2
  int rows = 0;            // samples along z, at least 2
  float cellSizeX = 1.0f;  // metres between samples along x
  float cellSizeZ = 1.0f;  // metres between samples along z
  std::vector<float> heights;  // metres, columns × rows values, row by row

  // Empty when the field is usable, else what is wrong with it.
  std::string Problem() const;
  // Height at a local (x, z) point, interpolated over the grid triangle it lies on (each cell is
  // split from (x, z) to (x + 1, z + 1)); points outside the grid read the nearest edge.
  float HeightAt(float localX, float localZ) const;
};

}  // namespace mtb
