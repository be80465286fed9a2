/*
 * Checks the race screens at three levels: a controller over empty panels, the screens built into
 * a whole race or a reloaded scene, and one sliding panel alone. States are changed by direct
 * calls, the back key or button presses, and the tests then read back the active panels, the time
 * scale and the states announced. The time scale outlives both a state change and a scene load, so
 * the order of steps matters: a loading screen opened from pause keeps time stopped until another
 * state or a new scene's controller sets it.
 */
#include <string>

#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "content/race/RaceOverlays.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "race/MTBManager.h"
#include "race/Waypoint.h"
#include "screens/DialogController.h"
#include "screens/UIController.h"
#include "screens/UISlide.h"
#include "support/RaceFixture.h"

namespace mtb {
namespace {

using race::GameState;

// The screen controller over four bare panels and a race manager.
class UIControllerTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    BuildBatch batch;
    manager = GameObject::Create("RaceManager")->AddComponent<MTBManager>();
    GameObject* root = GameObject::Create("Screens");
    ui = root->AddComponent<UIController>();
    ui->gameManager = manager;
    ui->DialogUI = GameObject::Create("Dialog", root->transform());
    ui->LevelComplete = GameObject::Create("Complete", root->transform());
    ui->LevelFailed = GameObject::Create("Failed", root->transform());
    ui->LevelLoading = GameObject::Create("Loading", root->transform());
    // The handler is bound to this fixture object, so TearDown has to take it off again before the
    // fixture goes away.
    MTBManager::OnGameStateChange.Add(this, &UIControllerTest::Heard);
  }
  void TearDown() override {
    MTBManager::OnGameStateChange.Remove(this, &UIControllerTest::Heard);
    EngineTest::TearDown();
  }
  void Heard(GameState state) { heard.push_back(state); }
  // Which of dialog, complete, failed, loading are shown.
  std::string Shown() const {
    std::string s;
    // The order of this list fixes the meaning of each digit: "1000" is the pause dialogue alone,
    // "0100" the win screen, "0010" the lost one and "0001" the loading overlay.
    for (GameObject* screen : {ui->DialogUI.Get(), ui->LevelComplete.Get(), ui->LevelFailed.Get(), ui->LevelLoading.Get()})
      s += screen->activeSelf() ? "1" : "0";
    return s;
  }

  MTBManager* manager = nullptr;
  UIController* ui = nullptr;
  // States in the order they were announced; the test that compares it empties it before each
  // change.
  std::vector<GameState> heard;
};

TEST_F(UIControllerTest, EachStateShowsItsScreenSetsTheTimeScaleAndTellsTheRace) {
  Frames(1);
  ASSERT_EQ(ui->state, GameState::PLAY) << "the race starts in play";
  ASSERT_EQ(Shown(), "0000");
  struct Case {
    GameState state;
    std::string shown;
    float timeScale;
    GameState after;
    bool toldTheRace;
  };
  // The rows run in order on one controller, so each starts from the state the row before it left.
  // The loading row expects a time scale of 0 because the pause before it set that. RESTART is
  // announced as itself although the controller ends up in PLAY, and GAMEOVER shows no panel yet
  // because the result comes later.
  const std::vector<Case> cases = {
      {GameState::PAUSE, "1000", 0, GameState::PAUSE, true},
      {GameState::PLAY, "0000", 1, GameState::PLAY, true},
      {GameState::PAUSE, "1000", 0, GameState::PAUSE, true},
      {GameState::LAVELLOADING, "0001", 0, GameState::LAVELLOADING, false},  // the time scale is left
      {GameState::RESTART, "0000", 1, GameState::PLAY, true},
      {GameState::GAMEOVER, "0000", 1, GameState::GAMEOVER, true},
  };
  for (const Case& c : cases) {
    heard.clear();
    ui->ChangeGameState(c.state);
    EXPECT_EQ(Shown(), c.shown) << static_cast<int>(c.state);
    EXPECT_EQ(Time::timeScale(), c.timeScale) << static_cast<int>(c.state);
    EXPECT_EQ(ui->state, c.after) << static_cast<int>(c.state);
    // Comparing the whole list also catches a state announced twice or a second one sent along
    // with it, such as PLAY after RESTART.
    EXPECT_EQ(heard, c.toldTheRace ? std::vector<GameState>{c.state} : std::vector<GameState>{})
        << static_cast<int>(c.state);
  }
}

TEST_F(UIControllerTest, GameOverShowsTheResultTwoSecondsLater) {
  for (const bool win : {true, false}) {
    Frames(1);
    // The result has to be set before the delay runs out, since it selects the screen that
    // appears.
    manager->win = win;
    ui->ChangeGameState(GameState::GAMEOVER);
    // The two waits bracket the delay: nothing at 1.9 s, the result at 2.1 s.
    Seconds(1.9f);
    EXPECT_EQ(Shown(), "0000");
    Seconds(0.2f);
    EXPECT_EQ(Shown(), win ? "0100" : "0010");
    // Going back to play hides the result, so the second round can again expect "0000" during its
    // wait.
    ui->ChangeGameState(GameState::PLAY);
  }
}

TEST_F(UIControllerTest, TheBackKeyPausesAndResumesAndLeavesAnyOtherScreenForPlay) {
  Frames(1);
  struct Case {
    GameState from;
    GameState to;
  };
  for (const Case& c : std::vector<Case>{{GameState::PLAY, GameState::PAUSE},
                                         {GameState::PAUSE, GameState::PLAY},
                                         {GameState::GAMEOVER, GameState::PLAY},
                                         {GameState::LAVELLOADING, GameState::PLAY}}) {
    ui->ChangeGameState(c.from);
    // The tap takes effect in the frame that follows, so the state is read after one frame.
    input().Tap(KeyCode::Escape);
    Frames(1);
    EXPECT_EQ(ui->state, c.to) << static_cast<int>(c.from);
    EXPECT_EQ(Time::timeScale(), c.to == GameState::PAUSE ? 0 : 1) << static_cast<int>(c.from);
    ui->ChangeGameState(GameState::PLAY);
  }
}

// --- the race's own screens ----------------------------------------------------------------------

class RaceScreensTest : public test::RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    test::StraightRace course;
    course.opponents = 1;
    Race(course);
    ASSERT_TRUE(race);
  }
  UIController& ui() const { return *race->overlays.ui; }
};

// Both bikes get a known speed before the pause, so that the speed handed back can be compared
// with it.
TEST_F(RaceScreensTest, ThePauseDialogueFreezesTheBikesAndResumeGivesThemTheirSpeedBack) {
  Seconds(0.2f);
  const Vector3 velocity(0, 0, 6);
  race->player.body->SetVelocity(velocity);
  race->opponents[0].body->SetVelocity(velocity);
  input().Tap(KeyCode::Escape);
  Frames(1);
  ASSERT_EQ(ui().state, GameState::PAUSE);
  EXPECT_TRUE(ui().DialogUI->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0);
  // Taken once the pause is in force; the 30 frames after it must leave the position exactly the
  // same.
  const Vector3 where = race->player.root->transform()->position();
  Frames(30);
  EXPECT_EQ(race->player.body->velocity(), Vector3::zero);
  EXPECT_EQ(race->opponents[0].body->velocity(), Vector3::zero);
  EXPECT_EQ(race->player.root->transform()->position(), where) << "nothing moves while paused";

  ASSERT_TRUE(EventSystem::Press(race->overlays.resume->gameObject()));
  EXPECT_EQ(ui().state, GameState::PLAY);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(ui().DialogUI->activeSelf());
  // No frame runs between the press and these checks, so the speed must be given back during the
  // press itself.
  EXPECT_NEAR(race->player.body->velocity().z, velocity.z, 0.3f);
  EXPECT_NEAR(race->opponents[0].body->velocity().z, velocity.z, 0.3f);
}

TEST_F(RaceScreensTest, TheResultScreenFollowsTheRacesEnd) {
  Seconds(2.1f);  // the checkpoint is shown
  // The checkpoint at waypoint 3 comes before the finish, because crossing the line with a
  // checkpoint open does not end the race.
  for (const int waypoint : {3, race->settings.lastIndex}) {
    Place(race->player, race->course.waypoints[static_cast<size_t>(waypoint)]->transform()->position() +
                            Vector3(0, 0.2f, 0));
    // Two short steps let the physics notice the bike inside the volume before it is moved on.
    Frames(2, 0.02f);
  }
  ASSERT_TRUE(race->race->IsGameOver());
  // The race is already over here; this frame lets the screen controller follow, and the
  // two-second delay is timed from about this point.
  Frames(1);
  EXPECT_EQ(ui().state, GameState::GAMEOVER);
  Seconds(1.9f);
  EXPECT_FALSE(ui().LevelComplete->activeSelf());
  Seconds(0.2f);
  EXPECT_TRUE(ui().LevelComplete->activeSelf()) << "nobody finished first: a win";
  EXPECT_FALSE(ui().LevelFailed->activeSelf());
}

TEST_F(RaceScreensTest, HomeFromThePauseShowsTheLoadingOverlayAndLoadsTheMainMenu) {
  SceneManager::Register("MainMenu", [] { GameObject::Create("Menu"); });
  Frames(1);
  ui().ChangeGameState(GameState::PAUSE);
  ASSERT_TRUE(EventSystem::Press(race->overlays.home->gameObject()));
  EXPECT_EQ(ui().state, GameState::LAVELLOADING);
  EXPECT_TRUE(ui().LevelLoading->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0) << "the scene that loads sets its own";
  // Frames still advance at time scale 0, so the load can finish while the game is paused.
  Frames(3);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "MainMenu");
  EXPECT_TRUE(GameObject::Find("Menu"));
}

// Restart reloads the scene it is in, by name.
using RaceScreensRestartTest = test::EngineTest;
TEST_F(RaceScreensRestartTest, RestartReloadsTheRaceWhichStartsAgainInPlay) {
  // Static, so the scene builder below can count its runs without capturing anything.
  static int built = 0;
  SceneManager::Register("RaceScreensTestRace", [] {
    ++built;
    BuildBatch batch;
    auto* manager = GameObject::Create("RaceManager")->AddComponent<MTBManager>();
    BuildRaceOverlays(manager, false);
  });
  SceneManager::LoadScene("RaceScreensTestRace");
  Frames(2);
  ASSERT_EQ(built, 1);
  auto* ui = Object::FindObjectOfType<UIController>();
  const Ref<UIController> before = ui;  // by handle: the new controller may reuse the old one's memory
  ui->ChangeGameState(GameState::PAUSE);
  auto* dialog = Object::FindObjectOfType<DialogController>();
  ASSERT_TRUE(EventSystem::Press(dialog->restartButton->gameObject()));
  EXPECT_EQ(Time::timeScale(), 0);
  // The scene has been built a second time by now, but its controller has not started, so the time
  // scale is still the 0 left by the pause. One more frame starts it.
  Frames(3);  // loading in the background
  EXPECT_EQ(built, 2);
  EXPECT_EQ(Time::timeScale(), 0) << "still paused until the new scene's controller starts";
  Frames(1);
  auto* fresh = Object::FindObjectOfType<UIController>();
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(before.Get()) << "the old scene's controller is gone";
  EXPECT_EQ(fresh->state, GameState::PLAY);
  EXPECT_EQ(Time::timeScale(), 1) << "set by the new scene's controller";
}

// --- sliding panels ------------------------------------------------------------------------------

class UISlideTest : public test::EngineTest {
 protected:
  // Builds a panel on a 1200 by 800 screen. Callers read its position straight after this returns,
  // with no frame between, so the type, the resting place and the custom start must all be set in
  // here.
  UISlide* Panel(UISlide::SlideType type, const Vector2& restingAt, float smooth) {
    Screen::SetResolution(1200, 800);
    BuildBatch batch;
    GameObject* canvas = GameObject::Create("Canvas");
    RectTransform::Of(canvas);
    canvas->AddComponent<Canvas>();
    RectTransform* rect = RectTransform::Create("Panel", canvas->transform());
    rect->SetAnchoredPosition(restingAt);
    auto* slide = rect->gameObject()->AddComponent<UISlide>();
    slide->slideType = type;
    slide->smooth = smooth;
    slide->from = Vector2(-900, 40);
    return slide;
  }
  static Vector2 At(const UISlide& s) { return s.rectObject->anchoredPosition(); }
};

TEST_F(UISlideTest, APanelOpensFromItsEdgeAndClosesTheSameShareOfTheWayEachFrame) {
  struct Case {
    UISlide::SlideType type;
    Vector2 restingAt;
    Vector2 opensAt;
  };
  // From the bottom or top the panel keeps its x and starts one screen height further out than its
  // resting distance: resting at y 100 gives -(800 + 100) = -900 or 100 + 800 = 900. FromLeft and
  // FromCustom start at the given point (-900, 40), and FromRight starts where it rests.
  const std::vector<Case> cases = {
      {UISlide::SlideType::FromBottom, {0, 0}, {0, -800}},
      {UISlide::SlideType::FromBottom, {30, 100}, {30, -900}},
      {UISlide::SlideType::FromTop, {0, 100}, {0, 900}},
      {UISlide::SlideType::FromLeft, {0, 100}, {-900, 40}},
      {UISlide::SlideType::FromCustom, {0, 100}, {-900, 40}},
      {UISlide::SlideType::FromRight, {0, 100}, {0, 100}},
  };
  for (const Case& c : cases) {
    RestartEngine();
    UISlide* slide = Panel(c.type, c.restingAt, 0.1f);
    EXPECT_EQ(At(*slide), c.opensAt) << static_cast<int>(c.type);
  }
  // smooth 0.1 covers 0.1² × (3 − 0.2) = 2.8% of the remaining way per frame, along y only.
  RestartEngine();
  UISlide* slide = Panel(UISlide::SlideType::FromBottom, {0, 0}, 0.1f);
  Frames(1);
  // The first frame leaves 97.2% of the way, y = -777.6, and the second 97.2% of that, about
  // -755.8.
  EXPECT_NEAR(At(*slide).y, -800 * (1 - 0.028f), 0.01f);
  Frames(1);
  EXPECT_NEAR(At(*slide).y, -800 * (1 - 0.028f) * (1 - 0.028f), 0.01f);
  // The panel nears its target without landing on it: after 402 frames about 0.009 of the 800 is
  // left, just inside the tolerance, so a noticeably shorter run would fail.
  Frames(400);
  EXPECT_NEAR(At(*slide).y, 0, 0.01f);
  // Closing sends it above the screen; opening again does not bring the target back.
  slide->CloseWindow();
  Frames(600);
  EXPECT_NEAR(At(*slide).y, 1000, 0.1f);
  // Switching the object off and on must not reset the target, so the panel is still at 1000 after
  // another 600 frames.
  slide->gameObject()->SetActive(false);
  slide->gameObject()->SetActive(true);
  Frames(600);
  EXPECT_NEAR(At(*slide).y, 1000, 0.1f);
}

}  // namespace
}  // namespace mtb
