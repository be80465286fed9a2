/*
 * Checks when components receive their callbacks as they are added, enabled, stepped and
 * destroyed. Recorder appends a label and callback name to the shared list g_calls, and the tests
 * compare that list with the expected order. Fixed steps are counted for several time scales and
 * frame lengths. The later tests change the scene from inside callbacks, where activation or the
 * update walk is still under way.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/Time.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// Shared by all recorders, so calls on different objects end up in one order. LifecycleTest
// empties it in SetUp, since it would otherwise carry entries over from an earlier test.
std::vector<std::string> g_calls;

// The label is read at the moment of each callback. Outside a BuildBatch, Awake and OnEnable run
// inside AddComponent and are therefore logged with the default "r", even if a label is set right
// after.
class Recorder : public Behaviour {
 public:
  std::string label = "r";
  int fixedUpdates = 0;
  int updates = 0;
  void Awake() override { g_calls.push_back(label + ".Awake"); }
  void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
  void Start() override { g_calls.push_back(label + ".Start"); }
  void FixedUpdate() override {
    // The old value is tested, so the first call alone is logged while the counter goes on. This
    // keeps the expected lists short however many steps run.
    if (fixedUpdates++ == 0) g_calls.push_back(label + ".FixedUpdate");
  }
  void Update() override {
    if (updates++ == 0) g_calls.push_back(label + ".Update");
  }
  void LateUpdate() override {}
  void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
};

class LifecycleTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_calls.clear();
  }
};

TEST_F(LifecycleTest, AwakeAndOnEnableAtOnceStartBeforeTheFirstStep) {
  auto* r = GameObject::Create("a")->AddComponent<Recorder>();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  // A frame of 0.02 s is exactly one fixed step long, so FixedUpdate is sure to appear between
  // Start and Update.
  Frames(1, 0.02f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update"}));
  Object::Destroy(r->gameObject());
  EXPECT_EQ(g_calls.size(), 5u) << "Destroy waits for the end of the frame";
  Frames(1);
  EXPECT_EQ(g_calls.back(), "r.OnDestroy");
  EXPECT_EQ(g_calls[g_calls.size() - 2], "r.OnDisable");
}

TEST_F(LifecycleTest, BuildBatchDefersAwakeUntilFieldsAreSet) {
  {
    // Awake and OnEnable are held back until the batch goes out of scope at the closing brace, so
    // they see the label set below.
    BuildBatch batch;
    auto* r = GameObject::Create("a")->AddComponent<Recorder>();
    EXPECT_TRUE(g_calls.empty());
    r->label = "set";
  }
  EXPECT_EQ(g_calls, (std::vector<std::string>{"set.Awake", "set.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentAwakesButStartsOnlyWhenEnabled) {
  GameObject* go = GameObject::Create("a");
  Recorder* r;
  {
    BuildBatch batch;
    r = go->AddComponent<Recorder>();
    // Switched off before the batch ends, so Awake still runs but OnEnable does not, and Start
    // waits through the three frames below.
    r->SetEnabled(false);
  }
  Frames(3);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake"}));
  r->SetEnabled(true);
  Frames(1);
  // Stops the test if fewer than three calls were logged, as begin() + 3 would then run past the
  // end. Calls after Start are not compared.
  ASSERT_GE(g_calls.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(g_calls.begin(), g_calls.begin() + 3),
            (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start"}));
}

// One run of frames. The expected steps are the scaled time divided by the 0.02 s step: ten frames
// of 0.05 s at scale 1 are 0.5 s, which is 25 steps.
struct FixedCase {
  float timeScale;
  float frameSeconds;
  int frames;
  int expectedSteps;
};

class FixedStepTest : public test::EngineTest, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedStepTest, FixedUpdatesFollowScaledTime) {
  const FixedCase c = GetParam();
  auto* r = GameObject::Create("a")->AddComponent<Recorder>();
  Time::SetTimeScale(c.timeScale);
  Frames(c.frames, c.frameSeconds);
  EXPECT_EQ(r->fixedUpdates, c.expectedSteps);
  // Update runs once per frame whatever the scale: at scale 0 there are 600 updates and no fixed
  // step.
  EXPECT_EQ(r->updates, c.frames);
}

INSTANTIATE_TEST_SUITE_P(TimeScales, FixedStepTest,
                         ::testing::Values(FixedCase{1.0f, 0.02f, 50, 50},     // one step per 50 Hz frame
                                           FixedCase{1.0f, 1.0f / 60, 60, 50},  // 60 Hz frames, 1 s
                                           FixedCase{1.0f, 0.05f, 10, 25},     // two or three per frame
                                           FixedCase{0.01f, 1.0f / 60, 600, 5},  // 10 s real = 0.1 s game
                                           FixedCase{0.0f, 1.0f / 60, 600, 0},
                                           FixedCase{1.0f, 1.0f, 3, 50}));  // frames capped at 1/3 s

TEST_F(LifecycleTest, SetActivePropagatesAndRestoresInOrder) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", parent->transform());
  auto* a = parent->AddComponent<Recorder>();
  a->label = "p";
  auto* b = child->AddComponent<Recorder>();
  b->label = "c";
  // Drops the calls made while adding the components, which were logged before the labels were
  // set.
  g_calls.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
  // The child is now off in its own right and not just through its parent, so switching the parent
  // on must leave it off.
  child->SetActive(false);
  g_calls.clear();
  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnEnable"})) << "the child stays inactive by itself";
  EXPECT_FALSE(child->activeInHierarchy());
}

// Switches another object on from its own OnEnable, while the activation that enables it is still
// walking its siblings.
class Activator : public Recorder {
 public:
  GameObject* target = nullptr;
  void OnEnable() override {
    // Logged before the target is switched on, so the activator's own entry comes ahead of the
    // target's.
    Recorder::OnEnable();
    if (target) target->SetActive(true);  // unset while the component is being added
  }
};

TEST_F(LifecycleTest, ActivationFromOnEnableFinishesBothWalks) {
  GameObject* other = GameObject::Create("x");
  other->AddComponent<Recorder>()->label = "x";
  GameObject::Create("x1", other->transform())->AddComponent<Recorder>()->label = "x1";
  other->SetActive(false);
  GameObject* parent = GameObject::Create("p");
  auto* activator = GameObject::Create("c1", parent->transform())->AddComponent<Activator>();
  activator->label = "c1";
  activator->target = other;
  GameObject::Create("c2", parent->transform())->AddComponent<Recorder>()->label = "c2";
  parent->SetActive(false);
  other->SetActive(false);
  g_calls.clear();
  parent->SetActive(true);
  // The target's whole tree, x and x1, is enabled inside c1's callback; then the outer walk goes
  // on to c2. A walk that lost its place would miss c2 or x1.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c1.OnEnable", "x.OnEnable", "x1.OnEnable", "c2.OnEnable"}));
  g_calls.clear();
  parent->SetActive(false);  // and again, now that the buffers of both levels exist
  other->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c1.OnDisable", "c2.OnDisable", "x.OnDisable", "x1.OnDisable",
                                               "c1.OnEnable", "x.OnEnable", "x1.OnEnable", "c2.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnFirstActivation) {
  GameObject* go = GameObject::Create("a");
  go->SetActive(false);
  // Adding to an inactive object calls nothing yet; even Awake waits for the first activation.
  go->AddComponent<Recorder>();
  EXPECT_TRUE(g_calls.empty());
  go->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(LifecycleTest, RefsReadNullAfterDestructionAndDestroyImmediateIsAtOnce) {
  GameObject* go = GameObject::Create("a");
  GameObject* child = GameObject::Create("child", go->transform());
  Ref<Recorder> r = child->AddComponent<Recorder>();
  Ref<GameObject> ref = go;
  Object::Destroy(go);
  // Destroy only marks the object, so a Ref goes on reading as set until the frame that follows
  // has ended.
  EXPECT_TRUE(ref) << "still alive until the frame ends";
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(r) << "children die with their parent";

  Ref<GameObject> other = GameObject::Create("b");
  Object::DestroyImmediate(other);
  EXPECT_FALSE(other);
}

class Killer : public Behaviour {
 public:
  // A Ref reads null once its object is gone, so the check in Update ends the killing by itself. A
  // plain pointer would be left dangling.
  Ref<GameObject> victim;
  bool immediate = false;
  void Update() override {
    if (!victim) return;
    if (immediate)
      DestroyImmediate(victim);
    else
      Destroy(victim);
  }
};

class Counter : public Behaviour {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

TEST_F(LifecycleTest, DestroyingAnotherDuringUpdateIsSafe) {
  // The killer is created ahead of its victim, so that the victim can be destroyed while its own
  // update is still to come.
  auto* killer = GameObject::Create("killer")->AddComponent<Killer>();
  auto* deferred = GameObject::Create("deferred")->AddComponent<Counter>();
  killer->victim = deferred->gameObject();
  Frames(1);
  EXPECT_FALSE(killer->victim);

  auto* killer2 = GameObject::Create("killer2")->AddComponent<Killer>();
  killer2->immediate = true;
  Ref<Counter> now = GameObject::Create("now")->AddComponent<Counter>();
  killer2->victim = now->gameObject();
  // The second frame runs the update walk again after the immediate removal, with both killers now
  // holding a null victim.
  Frames(2);
  EXPECT_FALSE(now);
}

TEST_F(LifecycleTest, ComponentsAddedDuringUpdateRunFromTheNextFrame) {
  struct Spawner : Behaviour {
    Ref<Counter> spawned;
    void Update() override {
      // Spawns just once, as the Ref stays set while the counter lives.
      if (!spawned) spawned = GameObject::Create("spawned")->AddComponent<Counter>();
    }
  };
  auto* spawner = GameObject::Create("s")->AddComponent<Spawner>();
  Frames(1);
  ASSERT_TRUE(spawner->spawned);
  // The counter was added during the first frame's updates and must not join that walk; the next
  // two frames then give exactly two updates.
  EXPECT_EQ(spawner->spawned->updates, 0);
  Frames(2);
  EXPECT_EQ(spawner->spawned->updates, 2);
}

}  // namespace
}  // namespace mtb
