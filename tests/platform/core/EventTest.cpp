/*
 * Checks in which order an Event calls its handlers, how they are removed, and what happens when a
 * target dies. Listener components write what they hear to the shared g_heard and can remove
 * themselves or another listener in the middle of a call; the tests compare that list with the
 * calls expected. g_heard outlives a test, so the fixture empties it first.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

std::vector<std::string> g_heard;

class Listener : public Behaviour {
 public:
  std::string label;
  Event<int>* event = nullptr;
  bool removeSelf = false;
  Listener* removeOther = nullptr;
  void Hear(int value) {
    // Recorded before any removal, so a listener that removes itself still shows the call in which
    // it did so.
    g_heard.push_back(label + std::to_string(value));
    if (removeSelf) event->Remove(this, &Listener::Hear);
    if (removeOther) event->Remove(removeOther, &Listener::Hear);
  }
  void Other(int) { g_heard.push_back(label + "-other"); }
};

class EventTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_heard.clear();
  }
  Listener* Make(const std::string& label) {
    auto* l = GameObject::Create(label)->AddComponent<Listener>();
    l->label = label;
    l->event = &event;
    return l;
  }
  Event<int> event;
};

TEST_F(EventTest, HandlersRunInOrderAndRemoveTakesTheLastMatch) {
  Listener* a = Make("a");
  Listener* b = Make("b");
  event.Add(a, &Listener::Hear);
  event.Add(b, &Listener::Hear);
  event.Add(a, &Listener::Hear);
  event.Add(a, &Listener::Other);
  event.Invoke(1);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"a1", "b1", "a1", "a-other"}));
  g_heard.clear();
  // Hear of a stands first and third. Taking out the third keeps a2 ahead of b2; taking out the
  // first would put b2 ahead.
  event.Remove(a, &Listener::Hear);
  event.Invoke(2);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"a2", "b2", "a-other"}));
}

TEST_F(EventTest, ChangesDuringACallAreSafe) {
  Listener* once = Make("once");
  once->removeSelf = true;
  Listener* killer = Make("killer");
  Listener* victim = Make("victim");
  killer->removeOther = victim;
  event.Add(once, &Listener::Hear);
  event.Add(killer, &Listener::Hear);
  event.Add(victim, &Listener::Hear);
  event.Invoke(1);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"once1", "killer1"})) << "a handler removed meanwhile is skipped";
  g_heard.clear();
  // removeOther is still set, so killer removes victim a second time; removing a handler that is
  // already gone must change nothing.
  event.Invoke(2);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"killer2"}));
  EXPECT_EQ(event.Count(), 1u);
}

TEST_F(EventTest, DestroyedTargetsAreNeverCalled) {
  Listener* gone = Make("gone");
  event.Add(gone, &Listener::Hear);
  // Nothing calls Remove here: the event itself has to notice that its target is dead and stop
  // counting it.
  Object::DestroyImmediate(gone->gameObject());
  event.Invoke(1);
  EXPECT_TRUE(g_heard.empty());
  EXPECT_TRUE(event.IsEmpty());
}

TEST_F(EventTest, FreeFunctionsAndKeyedLambdas) {
  // Static, so the lambdas can use it without a capture, and set to 0 again in case the test runs
  // more than once in a process.
  static int calls = 0;
  calls = 0;
  // The unary plus turns the lambda into a plain function pointer, which can be compared and so
  // removed later. The other lambda is removed through the address of key.
  auto bump = +[](int v) { calls += v; };
  Event<int> e;
  e.Add(bump);
  int key = 0;
  e.Add(&key, [](int v) { calls += 10 * v; });
  e.Invoke(1);
  EXPECT_EQ(calls, 11);
  e.Remove(bump);
  e.Remove(&key);
  e.Invoke(1);
  EXPECT_EQ(calls, 11);
}

}  // namespace
}  // namespace mtb
