/*
 * Checks how engine time is shared out among named groups of component types. One test follows the
 * group given for a type before and after it is assigned; the other runs real frames with slow and
 * quick components and checks the resulting report. The counters are reached through static calls,
 * so the fixture switches them off and clears them after each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/Behaviour.h"
#include "platform/core/EngineStats.h"
#include "platform/core/GameObject.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class Slow final : public Behaviour {
 public:
  // Sleeping gives this group a known lower bound: sleep_for blocks for at least the time asked.
  void Update() override { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }
};
class Quick final : public Behaviour {
 public:
  int calls = 0;
  void Update() override { ++calls; }
};
class Unassigned final : public Behaviour {};

class EngineStatsTest : public test::EngineTest {
 protected:
  void TearDown() override {
    EngineStats::SetEnabled(false);
    EngineStats::Reset();
    test::EngineTest::TearDown();
  }
};

double SecondsOf(const EngineStats::Report& report, const std::string& group) {
  for (const EngineStats::Share& share : report.groups)
    if (share.group == group) return share.seconds;
  // A missing group gives -1, which fails the lower bounds checked below instead of passing as
  // zero time.
  return -1;
}

TEST_F(EngineStatsTest, AGroupAssignedAfterALookUpIsTheOneGivenFromThenOn) {
  EXPECT_EQ(EngineStats::GroupOf(typeid(Quick), EngineStats::kOtherComponents), EngineStats::kOtherComponents);
  // A different fallback gives a different answer, so the first look-up must not have stored its
  // own fallback for the type.
  EXPECT_EQ(EngineStats::GroupOf(typeid(Quick)), EngineStats::kEngineLoop) << "the fallback of each call";
  EngineStats::AssignGroup<Quick>("stats test quick");
  const int quick = EngineStats::Group("stats test quick");
  EXPECT_EQ(EngineStats::GroupOf(typeid(Quick), EngineStats::kOtherComponents), quick);
  EngineStats::AssignGroup<Quick>("stats test quick again");
  EXPECT_EQ(EngineStats::GroupOf(typeid(Quick)), EngineStats::Group("stats test quick again"));
  EXPECT_EQ(EngineStats::GroupOf(typeid(Unassigned), EngineStats::kOtherComponents), EngineStats::kOtherComponents);
}

// Many quick calls make many clock reads; their cost must not show up as the loop's, and what is
// moved to the counters' group is taken from the groups, never added to them.
TEST_F(EngineStatsTest, TheGroupsAddUpToTheFramesAndTheClockReadsAreTheCountersOwn) {
  EngineStats::AssignGroup<Slow>("stats test slow");
  EngineStats::AssignGroup<Quick>("stats test quick");
  GameObject* object = GameObject::Create("measured");
  object->AddComponent<Slow>();
  for (int i = 0; i < 200; ++i) object->AddComponent<Quick>();
  // Reset comes after the objects are built, so the report covers just the ten frames that follow.
  EngineStats::Reset();
  EngineStats::SetEnabled(true);
  engine().RunFrames(10, 1.0f / 60.0f);
  EngineStats::SetEnabled(false);

  const EngineStats::Report report = EngineStats::Snapshot();
  EXPECT_EQ(report.frames, 10u);
  double sum = 0;
  for (const EngineStats::Share& share : report.groups) {
    EXPECT_GE(share.seconds, 0.0) << share.group;
    sum += share.seconds;
  }
  EXPECT_NEAR(sum, report.wallSeconds, 1e-9);
  // Ten frames sleep for 20 ms in total; the bound of 15 ms leaves room for what is moved to the
  // counters' group.
  EXPECT_GE(SecondsOf(report, "stats test slow"), 0.015) << "ten sleeps of 2 ms";
  EXPECT_GT(SecondsOf(report, "stats counters"), 0.0);
}

}  // namespace
}  // namespace mtb
