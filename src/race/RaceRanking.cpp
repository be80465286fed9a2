#include "race/RaceRanking.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace mtb {

void RaceRanking::Rank(const std::vector<float>& distances) {
  descending_.clear();
  for (float d : distances)
    if (!std::isnan(d)) descending_.push_back(d);
  std::sort(descending_.begin(), descending_.end(), std::greater<float>());
}

int RaceRanking::PositionOf(float distance) const {
  if (std::isnan(distance)) return 1;
  // The first distance not greater than this one: everything before it is strictly ahead.
  const auto firstNotAhead = std::lower_bound(descending_.begin(), descending_.end(), distance, std::greater<float>());
  return static_cast<int>(firstNotAhead - descending_.begin()) + 1;
}

}  // namespace mtb
