#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "race/RaceRanking.h"

namespace mtb {
namespace {

// The rule the ranking must keep: one more than the number of bikes strictly further along.
int CountedPosition(const std::vector<float>& distances, float distance) {
  int ahead = 0;
  for (float other : distances)
    if (other > distance) ++ahead;
  return ahead + 1;
}

TEST(RaceRankingTest, AgreesWithCountingEveryBikeAheadOnCrowdedGridsWithTiesAndBadDistances) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::mt19937 random(7);
  std::vector<std::vector<float>> grids = {
      {},
      {5},
      {3, 3, 3},
      {10, 20, 20, 5, 20, 0},
      {-1, -0.0f, 0.0f, 1},
      {nan, 4, nan, 4, 2},
      {inf, -inf, 100, inf},
  };
  for (size_t bikes : {12u, 60u, 200u}) {
    std::vector<float> grid;
    // Distances in whole metres, so many bikes share one.
    for (size_t k = 0; k < bikes; ++k) grid.push_back(static_cast<float>(random() % (bikes / 3)));
    grids.push_back(grid);
  }
  RaceRanking ranking;
  for (const std::vector<float>& grid : grids) {
    ranking.Rank(grid);
    for (float d : grid) EXPECT_EQ(ranking.PositionOf(d), CountedPosition(grid, d)) << "distance " << d << " of " << grid.size();
    for (float probe : {-1000.0f, 2.5f, 1e9f}) EXPECT_EQ(ranking.PositionOf(probe), CountedPosition(grid, probe));
  }
}

}  // namespace
}  // namespace mtb
