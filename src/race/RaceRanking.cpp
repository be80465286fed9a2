#include "race/RaceRanking.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace mtb {

void RaceRanking::Rank(const std::vector<float>& distances) {
  const size_t count = distances.size();
  if (order_.size() != count) {
    order_.resize(count);
    std::iota(order_.begin(), order_.end(), size_t{0});
  }
  // Furthest first, the distances that are not numbers last (among themselves in any order): a
  // strict weak order, so last frame's order sorts by insertion in a pass or two of swaps.
  auto before = [&distances](size_t a, size_t b) {
    const float da = distances[a], db = distances[b];
    return !std::isnan(da) && (std::isnan(db) || da > db);
  };
  for (size_t i = 1; i < count; ++i) {
    const size_t moving = order_[i];
    size_t j = i;
    for (; j > 0 && before(moving, order_[j - 1]); --j) order_[j] = order_[j - 1];
    order_[j] = moving;
  }
  descending_.clear();
  positions_.assign(count, 1);
  // Equal distances sit together; each run shares the place after everything strictly ahead.
  int runPosition = 1;
  for (size_t k = 0; k < count; ++k) {
    const float d = distances[order_[k]];
    if (std::isnan(d)) break;
    if (k > 0 && descending_.back() > d) runPosition = static_cast<int>(k) + 1;
    descending_.push_back(d);
    positions_[order_[k]] = runPosition;
  }
}

int RaceRanking::PositionOf(float distance) const {
  if (std::isnan(distance)) return 1;
  // The first distance not greater than this one: everything before it is strictly ahead.
  const auto firstNotAhead = std::lower_bound(descending_.begin(), descending_.end(), distance, std::greater<float>());
  return static_cast<int>(firstNotAhead - descending_.begin()) + 1;
}

}  // namespace mtb
