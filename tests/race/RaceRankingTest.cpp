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
    for (size_t i = 0; i < grid.size(); ++i) {
      const float d = grid[i];
      EXPECT_EQ(ranking.PositionOf(d), CountedPosition(grid, d)) << "distance " << d << " of " << grid.size();
      EXPECT_EQ(ranking.PositionAt(i), CountedPosition(grid, d)) << "bike " << i << " of " << grid.size();
    }
    for (float probe : {-1000.0f, 2.5f, 1e9f}) EXPECT_EQ(ranking.PositionOf(probe), CountedPosition(grid, probe));
  }
}

// The order is carried from frame to frame: a grid whose bikes overtake, tie, lose their distance
// (NaN) and get it back must rank each frame as if ranked afresh.
TEST(RaceRankingTest, CarriesItsOrderAcrossFramesOfOvertakingTiesAndLostDistances) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::mt19937 random(11);
  std::vector<float> grid(24);
  for (size_t k = 0; k < grid.size(); ++k) grid[k] = static_cast<float>(k % 7);
  RaceRanking ranking;
  for (int frame = 0; frame < 200; ++frame) {
    for (float& d : grid) {
      switch (random() % 8) {
        case 0: d = nan; break;
        case 1: d = static_cast<float>(random() % 5); break;  // back on a whole metre: ties
        default: d = (std::isnan(d) ? 0.0f : d) + static_cast<float>(random() % 100) / 50.0f; break;
      }
    }
    ranking.Rank(grid);
    for (size_t i = 0; i < grid.size(); ++i)
      ASSERT_EQ(ranking.PositionAt(i), CountedPosition(grid, grid[i])) << "frame " << frame << ", bike " << i;
  }
}

}  // namespace
}  // namespace mtb
