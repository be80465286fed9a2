#include "platform/physics/bullet/ColliderPairSet.h"

#include <set>

#include <gtest/gtest.h>

namespace mtb {
namespace {

// Ghosting bikes add and drop thousands of pairs: after any mix of inserts and erases (growth,
// slots reused, chains running through dropped pairs) the set answers exactly as an ordinary set,
// whether it grew from nothing or had its room laid out first (smaller and larger than needed).
class ColliderPairSetTest : public ::testing::TestWithParam<size_t> {};

TEST_P(ColliderPairSetTest, AnswersLikeAnOrderedSetThroughGrowthAndChurn) {
  ColliderPairSet pairs;
  pairs.Reserve(GetParam());
  std::set<ColliderPairSet::Pair> expected;
  uint64_t seed = 7;
  auto next = [&seed] {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return seed >> 33;
  };
  for (int round = 0; round < 20000; ++round) {
    const ColliderPairSet::Pair pair{next() % 40, 40 + next() % 60};
    if (next() % 3 != 0) {
      ASSERT_EQ(pairs.Insert(pair), expected.insert(pair).second) << round;
    } else {
      ASSERT_EQ(pairs.Erase(pair), expected.erase(pair) == 1) << round;
    }
    if (round % 997 == 0) {
      const uint64_t gone = next() % 40;
      pairs.EraseIf([gone](const ColliderPairSet::Pair& p) { return p.first == gone; });
      std::erase_if(expected, [gone](const ColliderPairSet::Pair& p) { return p.first == gone; });
    }
    ASSERT_EQ(pairs.size(), expected.size()) << round;
  }
  for (uint64_t a = 0; a < 40; ++a)
    for (uint64_t b = 40; b < 100; ++b) EXPECT_EQ(pairs.Contains({a, b}), expected.count({a, b}) == 1) << a << " " << b;
  EXPECT_FALSE(ColliderPairSet().Contains({1, 2}));
}

INSTANTIATE_TEST_SUITE_P(Reserved, ColliderPairSetTest, ::testing::Values(0, 20, 380, 5000));

}  // namespace
}  // namespace mtb
