#pragma once
#include <vector>

namespace mtb {

// Race positions from distances along the course: a bike's position is one more than the number
// of bikes strictly further along, so equal distances share a place and the next is skipped.
// Sorts once per ranking (instead of comparing every bike with every other); its buffer is kept
// across frames.
class RaceRanking {
 public:
  // Call once per frame with every distance that counts, then ask PositionOf.
  void Rank(const std::vector<float>& distances);
  // Position of a bike `distance` metres along; a distance that is not a number has nobody ahead,
  // as no comparison with it holds.
  int PositionOf(float distance) const;

 private:
  std::vector<float> descending_;  // the distances that are numbers, furthest first
};

}  // namespace mtb
