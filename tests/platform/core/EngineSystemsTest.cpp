#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace mtb {
namespace {

// Blocks of every small size, zeroed and kept until the step is over: a system list that moved
// away leaves its old block to one of these, so a walk still reading it would read nulls.
std::vector<std::vector<EngineSystem*>>& Litter() {
  static std::vector<std::vector<EngineSystem*>> blocks;
  return blocks;
}

template <int N>
struct MadeLater : EngineSystem {
  static inline int steps = 0;
  void FixedStep(float) override { ++steps; }
};

// Makes system k in its k-th step, in the middle of the walk: the tail comes after it.
struct Maker : EngineSystem {
  int step = 0;
  template <int N>
  void MakeUpTo(int k) {
    if constexpr (N < 40) {
      if (k == N) Engine::Current().System<MadeLater<N>>();
      else MakeUpTo<N + 1>(k);
    }
  }
  void FixedStep(float) override {
    MakeUpTo<0>(step++);
    for (size_t size = 1; size <= 128; ++size) Litter().emplace_back(size, nullptr);
  }
  void AfterFixedStep() override { Litter().clear(); }
};

struct Tail : EngineSystem {
  static inline int steps = 0;
  void FixedStep(float) override { ++steps; }
};

// A system first used inside another's step joins the walk from the next step on; the list of
// systems growing (and moving) under the walk loses and breaks none of the others.
TEST(EngineSystemsTest, ASystemMadeInsideAStepJoinsFromTheNextStep) {
  Engine engine;
  engine.System<Maker>();
  engine.System<Tail>();
  for (int frame = 0; frame < 45; ++frame) engine.Frame(0.02f);
  EXPECT_EQ(Tail::steps, 45);
  EXPECT_EQ(MadeLater<0>::steps, 44);
  EXPECT_EQ(MadeLater<39>::steps, 5);
}

}  // namespace
}  // namespace mtb
