/*
 * Runs scene loads and prefab clones in a live test engine. The fixture registers two scene
 * builders, and a test asks for a load, steps frames so that the swap can happen, then looks
 * objects up by name to see what was built and what is gone. A load call by itself changes nothing
 * that can be seen until a frame has run.
 */
#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneManager.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class Tagged : public Behaviour {
 public:
  // Static because the component is added inside a scene builder, where a test holds no pointer to
  // it. The count outlives a single test, so SetUp sets it back to zero.
  static inline int awakes = 0;
  void Awake() override { ++awakes; }
};

class SceneTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Tagged::awakes = 0;
    // Registering builds nothing; the lambda runs when its scene loads, once per load.
    SceneManager::Register("Alpha", [] { GameObject::Create("alpha-thing")->AddComponent<Tagged>(); });
    SceneManager::Register("Beta", [] { GameObject::Create("beta-thing"); });
  }
};

TEST_F(SceneTest, LoadSceneReplacesAtTheEndOfTheFrame) {
  SceneManager::LoadScene("Alpha");
  EXPECT_EQ(GameObject::Find("alpha-thing"), nullptr);
  Frames(1);
  EXPECT_NE(GameObject::Find("alpha-thing"), nullptr);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Alpha");
  EXPECT_EQ(Tagged::awakes, 1);

  // Subscribed after Alpha is already active, so the list holds the switch to Beta and not the
  // earlier one from the starting scene.
  std::vector<std::string> changes;
  SceneManager::activeSceneChanged().Add(this, [&](Scene from, Scene to) { changes.push_back(from.name + ">" + to.name); });
  // The Ref turns false when its object is destroyed, which a raw pointer could not show.
  Ref<GameObject> alphaThing = GameObject::Find("alpha-thing");
  SceneManager::LoadScene("Beta");
  Frames(1);
  EXPECT_FALSE(alphaThing);
  EXPECT_NE(GameObject::Find("beta-thing"), nullptr);
  EXPECT_EQ(changes, (std::vector<std::string>{"Alpha>Beta"}));
}

TEST_F(SceneTest, DontDestroyOnLoadSurvivesLoads) {
  GameObject* keeper = GameObject::Create("keeper");
  // The child is never marked itself; it must survive through its parent, with the link between
  // them intact.
  GameObject::Create("keeper child", keeper->transform());
  Object::DontDestroyOnLoad(keeper);
  Ref<GameObject> plain = GameObject::Create("plain");
  SceneManager::LoadScene("Alpha");
  Frames(1);
  SceneManager::LoadScene("Beta");
  Frames(1);
  EXPECT_NE(GameObject::Find("keeper"), nullptr);
  EXPECT_NE(GameObject::Find("keeper/keeper child"), nullptr);
  EXPECT_FALSE(plain);
}

TEST_F(SceneTest, AsyncLoadHoldsAtNinetyPercentUntilAllowed) {
  auto op = SceneManager::LoadSceneAsync("Alpha");
  ASSERT_TRUE(op);
  // Set before the first frame, since afterwards the load might already have activated. While
  // held, progress stays at 0.9 even over ten frames, and one frame after the release finishes it.
  op->SetAllowSceneActivation(false);
  Frames(10);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(GameObject::Find("alpha-thing"), nullptr);
  op->SetAllowSceneActivation(true);
  Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_NE(GameObject::Find("alpha-thing"), nullptr);
}

TEST_F(SceneTest, UnknownScenesAreLoggedNotLoaded) {
  SceneManager::LoadScene("Nowhere");
  // The async form reports failure by returning null, so callers must check the result before
  // using it.
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  Frames(1);
  EXPECT_TRUE(Log::Contains("Scene 'Nowhere' couldn't be loaded"));
  EXPECT_EQ(SceneManager::GetActiveScene().name, "Untitled");
}

TEST_F(SceneTest, InstantiateNamesTheCloneAndAwakesAfterThePoseIsSet) {
  // Keeps the position that Awake sees. If Awake ran while the builder was still working, before
  // the pose was set, this would not be (1, 2, 3).
  struct PoseReader : Behaviour {
    Vector3 seen;
    void Awake() override { seen = transform()->position(); }
  };
  Prefab prefab{"Crate", [] {
                  GameObject* root = GameObject::Create("Crate");
                  root->AddComponent<PoseReader>();
                  GameObject::Create("Lid", root->transform());
                  return root;
                }};
  GameObject* copy = Object::Instantiate(prefab, Vector3(1, 2, 3), Quaternion::identity);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Crate(Clone)");
  EXPECT_EQ(copy->GetComponent<PoseReader>()->seen, Vector3(1, 2, 3));
  EXPECT_NE(copy->transform()->Find("Lid"), nullptr);
}

}  // namespace
}  // namespace mtb
