#pragma once
#include <cstddef>
#include <vector>

namespace mtb {

// Race positions from distances along the course: a bike's position is one more than the number
// of bikes strictly further along, so equal distances share a place and the next is skipped.
// Sorts once per ranking (instead of comparing every bike with every other); the order is kept
// across frames, where it changes little, so the sort is mostly a check.
class RaceRanking {
 public:
  // Call once per frame with every distance that counts, then ask PositionAt or PositionOf.
  void Rank(const std::vector<float>& distances);
  // Position of the distance at `index` in the last Rank's list.
  int PositionAt(size_t index) const { return positions_[index]; }
  // Position of a bike `distance` metres along; a distance that is not a number has nobody ahead,
  // as no comparison with it holds.
  int PositionOf(float distance) const;

 private:
  std::vector<size_t> order_;      // indices into the last list: numbers furthest first, then NaNs
  std::vector<float> descending_;  // the distances that are numbers, furthest first
  std::vector<int> positions_;     // parallel to the last list
};

}  // namespace mtb
