#include "platform/core/PerEngine.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace mtb {
namespace {

struct RunState {
  int laps = 0;
  std::string rider;
};

RunState& Progress() {
  static PerEngine<RunState> state;
  return *state;
}

TEST(PerEngineTest, EachEngineStartsFromTheStartValueAndKeepsItsOwnChangesMeanwhile) {
  {
    Engine engine;
    Progress().laps = 3;
    Progress().rider = "Ada";
    RunState& held = Progress();
    engine.RunFrames(5, 1.0f / 60.0f);
    EXPECT_EQ(Progress().laps, 3);
    EXPECT_EQ(&held, &Progress()) << "an assignable value is reset in place, so references stay good";
  }
  // Between engines (the command line, a tool's own use) the value starts clean too.
  EXPECT_EQ(Progress().laps, 0);
  Progress().laps = 7;
  Engine next;
  EXPECT_EQ(Progress().laps, 0) << "what was set outside a run does not reach the next one";
  EXPECT_EQ(Progress().rider, "");
}

struct Paths {
  std::string assets;    // outlives a run
  std::vector<int> cache;  // belongs to one
};

Paths& PathState() {
  static PerEngine<Paths> paths([](Paths& p) { p.cache.clear(); });
  return *paths;
}

TEST(PerEngineTest, AnOwnResetKeepsWhatOutlivesTheRun) {
  PathState().assets = "/tmp/assets";
  {
    Engine engine;
    PathState().cache = {1, 2, 3};
  }
  Engine next;
  EXPECT_EQ(PathState().assets, "/tmp/assets");
  EXPECT_TRUE(PathState().cache.empty());
}

// Not assignable, like an open file: dropped with the run and made afresh on next use.
struct Handle;
PerEngine<Handle>& Handles();
std::vector<std::string> g_events;

struct Handle {
  explicit Handle() : id(++made) { g_events.push_back("open " + std::to_string(id)); }
  ~Handle() {
    g_events.push_back("close " + std::to_string(id));
    // A destructor that reaches back must find an empty slot, not the handle being destroyed.
    g_events.push_back(Handles().Find() ? "still there" : "slot empty");
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  static inline int made = 0;
  int id;
};

PerEngine<Handle>& Handles() {
  static PerEngine<Handle> handles;
  return handles;
}

TEST(PerEngineTest, AStateThatCannotBeAssignedIsDroppedWithTheRunAndMadeAgainOnUse) {
  g_events.clear();
  {
    Engine engine;
    EXPECT_EQ(Handles().Find(), nullptr) << "Find does not make the value";
    EXPECT_EQ((*Handles()).id, (*Handles()).id);
  }
  const int first = Handle::made;
  EXPECT_EQ(g_events, (std::vector<std::string>{"open " + std::to_string(first), "close " + std::to_string(first),
                                                "slot empty"}));
  Engine next;
  EXPECT_EQ(Handles().Find(), nullptr);
  EXPECT_EQ(Handles()->id, first + 1);
}

}  // namespace
}  // namespace mtb
