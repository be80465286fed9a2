/*
 * Takes the screen fader through scene changes with a stub overlay, whose end of fade-out the
 * tests signal themselves. LoadScene keeps the scene name and subscribes the fader's own
 * completion to OnSceneLoaded. The end of the fade-out raises that event, and the completion then
 * drops its subscription and loads the kept scene. Tests therefore call LoadScene, ScreenCovered
 * and Frames in that order, and look at the active scene after the frame.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Screen.h"
#include "screens/fader/FadeEvents.h"
#include "screens/fader/FadeSystem.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// Raised by the scene builders registered in SetUpTestSuite, so a test can tell how many scenes
// were built and not just which one is active.
int g_scenesBuilt = 0;

// A stand-in overlay: an animator that knows the two triggers, and the FadeEvents the real
// overlay's fade-out animation calls. The tests play the animation's part themselves.
GameObject* BuildTestOverlay(const char* name) {
  GameObject* root = GameObject::Create(name);
  AnimatorController* controller = AnimatorController::Create("TestFader");
  // The controller gets triggers but no transitions here, so firing one doesn't end a fade: the
  // tests reach OnFadeCompleted through ScreenCovered.
  controller->AddTrigger("FadeOut");
  controller->AddTrigger("FadeIn");
  controller->AddTimedState("Idle", 1.0f);
  root->AddComponent<Animator>()->SetController(controller);
  root->AddComponent<FadeEvents>();
  return root;
}

// Another component that listens to the fader on its own account.
class Listener : public Behaviour {
 public:
  int heard = 0;
  void Heard() { ++heard; }
};

class FadeSystemTest : public test::EngineTest {
 protected:
  // Runs once for the suite. The orientation test restarts the engine and makes a new fader
  // without registering again, so it relies on these registrations outlasting a restart.
  static void SetUpTestSuite() {
    Resources::RegisterPrefab(FadeSystem::kLandscapeOverlay, Prefab{"Test (Landscape)", [] { return BuildTestOverlay("L"); }});
    Resources::RegisterPrefab(FadeSystem::kPortraitOverlay, Prefab{"Test (Portrait)", [] { return BuildTestOverlay("P"); }});
    for (const char* name : {"FadeTestMenu", "FadeTestLevels"})
      SceneManager::Register(name, [] { ++g_scenesBuilt; });
  }
  void SetUp() override {
    EngineTest::SetUp();
    // The count is global and would otherwise carry over from the test before.
    g_scenesBuilt = 0;
  }
  static FadeSystem* MakeFader() { return GameObject::Create("FadeSystem")->AddComponent<FadeSystem>(); }
  // Counts the fader's own completion alone, so a Listener on the same event doesn't change the
  // figure. Two LoadScene calls before the cover give 2.
  static size_t PendingLoads(FadeSystem* fader) {
    return fader->OnSceneLoaded.CountOf(fader, &FadeSystem::OnLoadSceneCompleted);
  }
  // What the overlay's fade-out animation does at its end.
  static void ScreenCovered() { FadeSystem::Instance()->fadeAnim->GetComponent<FadeEvents>()->OnFadeCompleted(); }
};

TEST_F(FadeSystemTest, TheOverlayMatchesTheOrientation) {
  // No resolution is set for this half, so it relies on the test engine starting in landscape.
  FadeSystem* fader = MakeFader();
  ASSERT_TRUE(fader->fadeAnim);
  EXPECT_EQ(fader->transform()->GetChild(0)->gameObject()->name(), "Test (Landscape)(Clone)");

  // The overlay is picked while the fader is being made, so a turned screen needs a new fader.
  // Without the restart the first fader would remain the instance and the new one would give way
  // to it.
  RestartEngine();
  Screen::SetResolution(1080, 1920);
  fader = MakeFader();
  EXPECT_EQ(fader->transform()->GetChild(0)->gameObject()->name(), "Test (Portrait)(Clone)");
  EXPECT_EQ(fader->fadeAnim->gameObject(), fader->transform()->GetChild(0)->gameObject());
}

TEST_F(FadeSystemTest, TheFirstFaderStaysAndSurvivesSceneLoads) {
  FadeSystem* first = MakeFader();
  GameObject* second = GameObject::Create("FadeSystem (scene copy)");
  second->AddComponent<FadeSystem>();
  EXPECT_EQ(FadeSystem::Instance(), first);
  // No frame has run since the second fader was added: it gives way at once, not at some later
  // update.
  EXPECT_EQ(Object::FindObjectsOfType<FadeSystem>().size(), 1u);

  SceneManager::LoadScene("FadeTestMenu");
  Frames(1);
  EXPECT_EQ(FadeSystem::Instance(), first);
  EXPECT_TRUE(first->fadeAnim);
}

TEST_F(FadeSystemTest, OneLoadRunsItsCompletionOnceAndLeavesOthersSubscribed) {
  FadeSystem* fader = MakeFader();
  auto* listener = GameObject::Create("Listener")->AddComponent<Listener>();
  fader->OnSceneLoaded.Add(listener, &Listener::Heard);

  fader->LoadScene("FadeTestMenu");
  EXPECT_EQ(fader->SceneName, "FadeTestMenu");
  EXPECT_EQ(PendingLoads(fader), 1u);
  Frames(1);
  EXPECT_EQ(g_scenesBuilt, 0) << "nothing loads before the screen is covered";

  ScreenCovered();
  // The event is raised within the cover call itself, so the listener has heard it before any
  // frame runs and while its scene is still there.
  EXPECT_EQ(listener->heard, 1);
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "FadeTestMenu");
  EXPECT_EQ(g_scenesBuilt, 1);
  // The completion removes its own subscription and clears the name, so the next load starts with
  // nothing pending.
  EXPECT_EQ(PendingLoads(fader), 0u);
  EXPECT_FALSE(fader->SceneName);
  EXPECT_EQ(fader->OnSceneLoaded.Count(), 0u) << "the listener heard the cover, then went with its scene";

  // One that survives the load keeps its own subscription through a whole fade.
  Object::DontDestroyOnLoad(listener = GameObject::Create("Keeper")->AddComponent<Listener>());
  // The keeper is a new Listener with its count at 0, so the 1 expected below belongs to the
  // second fade alone.
  fader->OnSceneLoaded.Add(listener, &Listener::Heard);
  fader->LoadScene("FadeTestLevels");
  ScreenCovered();
  Frames(1);
  EXPECT_EQ(listener->heard, 1);
  EXPECT_EQ(fader->OnSceneLoaded.Count(), 1u);
}

TEST_F(FadeSystemTest, TwoLoadsBeforeTheCoverRunTheCompletionTwiceAndTheLaterNameWins) {
  FadeSystem* fader = MakeFader();
  fader->LoadScene("FadeTestMenu");
  // There are two subscriptions but one name: this call adds a completion and overwrites the
  // menu's name. The subscribers then remove themselves while the event is being raised, and
  // neither may be skipped for it.
  fader->LoadScene("FadeTestLevels");
  EXPECT_EQ(PendingLoads(fader), 2u);
  ScreenCovered();
  EXPECT_EQ(PendingLoads(fader), 0u) << "both completions ran and each took its own subscription";
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "FadeTestLevels");
  // Two completions make one build: the menu is never built, and the levels scene isn't built
  // twice.
  EXPECT_EQ(g_scenesBuilt, 1);
}

TEST_F(FadeSystemTest, ALoadWithoutANameOnlyFadesOutAndIn) {
  FadeSystem* fader = MakeFader();
  const std::string before = SceneManager::GetActiveScene().name;
  // The completion is subscribed and removed as for a named load; it just has no scene to load.
  fader->LoadScene(std::nullopt);
  ScreenCovered();
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, before);
  EXPECT_EQ(g_scenesBuilt, 0);
  EXPECT_EQ(PendingLoads(fader), 0u);

  // A name still pending from an earlier call is loaded by a nameless one.
  fader->LoadScene("FadeTestMenu");
  fader->LoadScene(std::nullopt);
  ScreenCovered();
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "FadeTestMenu");
}

TEST_F(FadeSystemTest, WithoutAnOverlayScenesStillChange) {
  Screen::SetResolution(100, 100);  // landscape, but the template is withheld below
  // An empty prefab stands in while the fader is made. The real one is put back right after, ahead
  // of the checks, because the suite registers its overlays once and the other tests need them.
  Resources::RegisterPrefab(FadeSystem::kLandscapeOverlay, Prefab{});
  FadeSystem* fader = MakeFader();
  Resources::RegisterPrefab(FadeSystem::kLandscapeOverlay, Prefab{"Test (Landscape)", [] { return BuildTestOverlay("L"); }});
  EXPECT_FALSE(fader->fadeAnim);
  // With no overlay there is no animation to report the cover, so the load has to go through
  // without ScreenCovered.
  fader->LoadScene("FadeTestMenu");
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "FadeTestMenu");
  EXPECT_EQ(PendingLoads(fader), 0u);
}

}  // namespace
}  // namespace mtb
