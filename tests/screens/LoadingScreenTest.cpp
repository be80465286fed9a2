/*
 * Follows a loading screen from its opening delay through the background load to the target scene.
 * Build puts the target in GameManager and wires up the bar, its fill and the icon. After about
 * three seconds of game time the screen starts the load, and it holds activation back while the
 * load is short of 0.9, even with a full bar. The tests watch this through Async, Fill and
 * LevelLoadComplete.
 */
#include "screens/Kivo_LoadingScreen.h"

#include "kit/GameManager.h"
#include "content/FaderOverlay.h"
#include "kit/KitFixtures.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "support/AdsRequests.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class LoadingScreenTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    test::RegisterStubScenes();
    FaderOverlay::Register();  // the game's own fade (0.4 s), whatever another test left registered
  }
  Kivo_LoadingScreen& Build(Scenes target, bool withSound = false) {
    // Set ahead of the screen, which takes its target from here.
    GameManager::Instance().NextSceneToLoad = target;
    BuildBatch batch;
    // Without this the scene has no sound controller of its own, so the tests that leave it out
    // also show that the screen can do without one.
    if (withSound) test::AddSoundController();
    Transform* ui = test::AddCanvas()->transform();
    GameObject* bar = test::AddPanel(ui, "LoadingBar");
    auto* fill = test::AddPanel(bar->transform(), "LoadingBarFill")->AddComponent<Image>();
    fill->type = Image::Type::Filled;
    GameObject* icon = test::AddPanel(ui, "LoadingIcon");
    auto* screen = GameObject::Create("LoadingScreen")->AddComponent<Kivo_LoadingScreen>();
    screen->LoadingBar = bar;
    screen->LoadingBarFill = fill;
    screen->LoadingIcon = icon;
    return *screen;
  }
  // Works because the stub scenes carry the names of their Scenes values.
  static bool In(Scenes scene) { return SceneManager::GetActiveScene().name == EnumName(scene); }
};

TEST_F(LoadingScreenTest, TheLoadStartsAfterTheDelayInGameTimeAndAPausedGameWaits) {
  Kivo_LoadingScreen& screen = Build(Scenes::PlayerSelection);
  Frames(1);
  EXPECT_TRUE(screen.LoadingBar->activeSelf());
  EXPECT_FALSE(screen.LoadingIcon->activeSelf());
  EXPECT_EQ(screen.Fill(), 0.0f);
  // One frame and 2.9 s are still short of the delay, and another 0.2 s gets past it, so the load
  // begins at about three seconds.
  Seconds(2.9f);
  EXPECT_EQ(screen.Async, nullptr);
  Seconds(0.2f);
  ASSERT_NE(screen.Async, nullptr);
  // Activation is held off at first, or the target would open as soon as it was loaded, whatever
  // the bar showed.
  EXPECT_FALSE(screen.Async->allowSceneActivation());
  Seconds(10);
  EXPECT_TRUE(In(Scenes::PlayerSelection));

  // A paused game stays in the delay however long it is shown.
  Kivo_LoadingScreen& paused = Build(Scenes::GamePlay);
  Frames(1);
  Time::SetTimeScale(0);
  Seconds(60);
  EXPECT_EQ(paused.Async, nullptr);
  EXPECT_FALSE(In(Scenes::GamePlay));
}

TEST_F(LoadingScreenTest, AFillAtOneBeforeTheLoadIsReadyStillActivatesItOnce) {
  Kivo_LoadingScreen& screen = Build(Scenes::GamePlay);
  // Stops at the first frame that has a load, while its progress is still low enough for the check
  // below. The bound of 400 frames makes a load that never starts fail the ASSERT instead of
  // looping forever.
  for (int i = 0; i < 400 && !screen.Async; ++i) Frames(1);
  ASSERT_NE(screen.Async, nullptr);
  screen.LoadingBarFill->SetFillAmount(1);  // as one very long frame would leave it
  ASSERT_LT(screen.Async->progress(), 0.9f);
  Frames(1);
  EXPECT_FALSE(screen.LevelLoadComplete) << "the load has not reached 0.9 yet";
  // The fill was at 1 long before the load got to 0.9, so the screen has to go on checking after
  // the bar is full. A test made only at the moment of filling would leave it stuck here.
  Seconds(2.5f);
  EXPECT_TRUE(In(Scenes::GamePlay));
  const std::vector<std::string> requests = test::AdsRequests();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "HideBanner"), 1) << "activation began once";
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "ShowAds LoadingScreen"), 1);
}

TEST_F(LoadingScreenTest, TheBarTrailsTheLoadAndRunsOnOnceWellAlong) {
  Kivo_LoadingScreen& screen = Build(Scenes::PlayerSelection);
  // Just past the delay, so the loop below meets the load near its beginning.
  Seconds(3.05f);
  float previous = 0;
  while (screen.Async && !screen.Async->isDone() && !screen.LevelLoadComplete) {
    Frames(1);
    const float fill = screen.Fill();
    EXPECT_GE(fill, previous);
    // From 0.8 on the bar may run ahead of the load, so the comparison stops there. The small
    // margin allows for float rounding.
    if (fill < 0.8f) {
      EXPECT_LE(fill, screen.Async->progress() + 1e-6f) << "below 0.8 the bar never leads the load";
    }
    previous = fill;
  }
  // Also catches a loop that never ran, since previous would then still be 0.
  EXPECT_GE(previous, 0.98f);
}

TEST_F(LoadingScreenTest, OnlyTheWayIntoGamePlaySwitchesTheMusic) {
  for (const Scenes target : {Scenes::GamePlay, Scenes::PlayerSelection}) {
    SCOPED_TRACE(EnumName(target));
    RestartEngine();
    test::RegisterStubScenes();
    Build(target, true);
    Frames(2);
    Kivo_SFXController* sound = Kivo_SFXController::Instance();
    ASSERT_NE(sound, nullptr);
    // The test starts the menu loop itself, so that the flag is set before the screen gets to its
    // switch.
    sound->PlayMusicLoop(SoundType::MenusMusic);
    ASSERT_TRUE(sound->Initialized);
    // Covers the three-second delay and the load after it. The controller is read again
    // afterwards, so it has to outlive the change of scene.
    Seconds(6);
    // Switching to the race music clears the menu loop's flag.
    EXPECT_EQ(sound->Initialized, target != Scenes::GamePlay);
  }
}

}  // namespace
}  // namespace mtb
