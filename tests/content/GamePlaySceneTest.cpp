/*
 * Loads the gameplay scene the way the menus lead to it and checks what gets built and how a ride
 * runs: levels, riders, briefing, pause, tutorial, countdown, results and settings. A test first
 * writes the session's choices into GameManager, and where needed the progress into SaveData,
 * because the scene is built from them during the load. After that GamePlayScene::Last() gives the
 * built objects and PlayedRace() the race being ridden. The briefing slows game time to a
 * hundredth, so tests that need play to advance call HideLevelBrief() first. Two tests load no
 * scene and check the settings and level files directly.
 */
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "camera_hud/Timer.h"
#include "content/RegisterContent.h"
#include "content/kit/GamePlayScene.h"
#include "bike/MobileInputController.h"
#include "bike/TouchController.h"
#include "content/kit/FirstRideTutorial.h"
#include "screens/tutorial/GameTutorial.h"
#include "content/kit/KitLevel.h"
#include "content/kit/RiderRoster.h"
#include "content/race/RaceRun.h"
#include "content/levels/LevelFile.h"
#include "kit/GameManager.h"
#include "kit/Kivo_GameSettings.h"
#include "kit/Kivo_SFXController.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "kit/KivoSettings.h"
#include "kit/Kivo_GameController.h"
#include "platform/audio/AudioMixer.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/storage/FileIO.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "race/MTBManager.h"
#include "race/Player.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// Loads the gameplay scene for the tests below. The content is registered after the base SetUp has
// run and before a scene is loaded by name; a test that restarts the engine has to register it
// again.
class GamePlaySceneTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    RegisterAllContent();
  }
  // Set GameManager and SaveData before calling this, as the load reads them. The first frame
  // builds and wakes the scene and the second lets pending destruction finish, so lookups by name
  // no longer find discarded objects. The controller belongs to the scene just loaded: after
  // another load, use the newly returned one.
  Kivo_GameController& Load() {
    SceneManager::LoadScene(GamePlayScene::kSceneName);
    Frames(2);
    Kivo_GameController* controller = GamePlayScene::Last().controller;
    EXPECT_NE(controller, nullptr);
    return *controller;
  }
};

TEST_F(GamePlaySceneTest, TheSceneHoldsTheGamesLevelsSurvivalAndRidersAsTheSettingsSay) {
  std::string error;
  const auto settings = GameplaySettings::Load(error);
  ASSERT_TRUE(settings) << error;
  const auto roster = RiderRoster::Load(error);
  ASSERT_TRUE(roster) << error;
  ASSERT_GE(settings->levels.size(), 3u);
  // The counts the menus can ask KivoSettings for must agree with the settings file and the rider
  // roster, or a level or rider could be offered that does not exist.
  EXPECT_EQ(KivoSettings::GetPlayableLevels(), static_cast<int>(settings->levels.size()));
  EXPECT_EQ(KivoSettings::GetTotalPlayers(), static_cast<int>(roster->riders.size()));

  // Each level is a course of its own with a race, objectives and a reward table; some have a
  // clock, some not.
  int timed = 0;
  // Survival is kept apart from the numbered levels in the settings, so it is appended here to go
  // through the same checks.
  std::vector<std::string> courses = settings->levels;
  courses.push_back(settings->survival);
  for (const std::string& name : courses) {
    SCOPED_TRACE(name);
    auto file = LevelFile::Load(name, error);
    ASSERT_TRUE(file) << error;
    auto level = KitLevel::Read(*file, error);
    ASSERT_TRUE(level) << error;
    EXPECT_FALSE(level->objectives.empty());
    EXPECT_FALSE(level->rewards.empty());
    // primaryRider indexes the roster from 0, so with three riders the highest value allowed is 2.
    EXPECT_LT(level->primaryRider, static_cast<int>(roster->riders.size()));
    // Survival is left out of the count because it must have a clock; counting it would let the
    // check for at least one timed level pass with no numbered level timed.
    timed += level->timer && name != settings->survival;
  }
  EXPECT_GE(timed, 1);
  EXPECT_LT(timed, static_cast<int>(settings->levels.size()));
  auto survival = LevelFile::Load(settings->survival, error);
  EXPECT_TRUE(KitLevel::Read(*survival, error)->timer) << "survival is played against the clock";
}

TEST_F(GamePlaySceneTest, LevelSelectionsChoiceIsTheOnlyLevelLeftWithTheRiderAtItsStart) {
  // Coming from level selection, the scene takes CurrentLevel from the session and the rider from
  // the level itself.
  GameManager::Instance().SessionStartScene = Scenes::LevelSelection;
  GameManager::Instance().CurrentLevel = 2;
  Kivo_GameController& gc = Load();
  const GamePlayScene::Built& built = GamePlayScene::Last();
  // The list has an entry for each of the ten levels even though only one has objects in the
  // scene.
  ASSERT_EQ(built.levels.size(), 10u);
  EXPECT_EQ(gc.currentLevel, 2);
  EXPECT_EQ(GameObject::Find("Level 1"), nullptr);
  EXPECT_EQ(GameObject::Find("Level 3"), nullptr);
  ASSERT_NE(GameObject::Find("Level 2"), nullptr);
  EXPECT_EQ(GameObject::Find("Survival Level"), nullptr);
  EXPECT_EQ(GameObject::Find("Level 2/Spawn Points"), nullptr) << "the start holder goes once the rider stands there";

  // Rider 1, the level's own, on the start line, in the level's race, its controls live.
  const BuiltRace& race = built.levels[1];
  // Levels are numbered from 1 and the vectors from 0, so level 2 is levels[1] and rider 1 is
  // riders[0].
  EXPECT_EQ(gc.MainPlayer.Get(), built.riders[0].root);
  EXPECT_TRUE(built.riders[0].root->activeInHierarchy());
  EXPECT_FALSE(built.riders[1].root->activeInHierarchy());
  EXPECT_LT(Vector3::Distance(built.riders[0].root->transform()->position(), race.level.startPosition), 0.5f);
  // Riders and race have to be linked in both directions: the race points to the player's bike,
  // while the bike and its tracker point back to the race that was kept.
  EXPECT_EQ(race.race->player.Get(), built.riders[0].bike);
  EXPECT_EQ(built.riders[0].bike->gameManager.Get(), race.race);
  EXPECT_EQ(built.trackers[0]->gameManager.Get(), race.race);
  // Each rider has a control group of its own. The unused one must be transparent and also let
  // touches through, or it would catch presses meant for the live buttons.
  EXPECT_EQ(gc.Players[0].PlayerControls->alpha(), 1.0f);
  EXPECT_EQ(gc.Players[1].PlayerControls->alpha(), 0.0f);
  EXPECT_FALSE(gc.Players[1].PlayerControls->blocksRaycasts());

  // The briefing waits for the player; the level has no clock.
  EXPECT_TRUE(gc.Interface.LevelBrief->activeSelf());
  // At this scale 100 seconds of frames make one second of play, so the race hardly moves behind
  // the briefing.
  EXPECT_EQ(Time::timeScale(), 0.01f);
  EXPECT_FALSE(gc.Interface.GameTimer->activeSelf());
  gc.HideLevelBrief();
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(gc.Interface.ObjectiveText->text(), "Win the race over the ridge");
  // The build logs a line with these words when it has to skip a level or rider, so a clean log
  // shows that nothing was dropped.
  EXPECT_FALSE(Log::Contains("leaves out")) << "every level and rider was built";
}

// Building a level is most of a start; the others are known by their records alone.
TEST_F(GamePlaySceneTest, OnlyThePlayedLevelIsBuiltAndEveryLevelKeepsItsRecord) {
  std::string error;
  const auto settings = GameplaySettings::Load(error);
  ASSERT_TRUE(settings) << error;
  struct Case {
    const char* what;
    GameMode mode;
    int level;
    const char* root;
  };
  for (const Case c : {Case{"level 3", GameMode::LevelMode, 3, "Level 3"},
                       Case{"survival", GameMode::SurvivalMode, 1, "Survival Level"}}) {
    SCOPED_TRACE(c.what);
    GameManager& manager = GameManager::Instance();
    manager.SessionStartScene = Scenes::LevelSelection;
    manager.CurrentGameMode = c.mode;
    manager.CurrentLevel = c.level;
    SceneManager::LoadScene(GamePlayScene::kSceneName);
    // Load() is not used here because its second frame would hide the mistake this test looks for:
    // a level that was built and then thrown away is still counted after one frame.
    Frames(1);  // built and woken; nothing destroyed yet
    const auto terrains = Object::FindObjectsOfType<TerrainCollider>(true);
    ASSERT_EQ(terrains.size(), 1u) << "one ground: the level played";
    EXPECT_TRUE(terrains.front()->transform()->IsChildOf(GameObject::Find(c.root)->transform()));

    const Kivo_GameController& gc = *GamePlayScene::Last().controller;
    ASSERT_EQ(gc.Levels.size(), settings->levels.size());
    // The records must match the level files even for levels that were not built. The time limit
    // is held in seconds, so 1 minute 30 becomes 90, and a level without a clock has 0.
    for (size_t n = 0; n < settings->levels.size(); ++n) {
      const auto file = LevelFile::Load(settings->levels[n], error);
      const auto kit = file ? KitLevel::Read(*file, error) : std::nullopt;
      ASSERT_TRUE(kit) << error;
      const LevelData& record = gc.Levels[n];
      EXPECT_EQ(record.LevelName, kit->name);
      EXPECT_EQ(record.LevelBrief, kit->brief);
      EXPECT_EQ(record.Objectives.size(), kit->objectives.size());
      EXPECT_EQ(record.TimeLimitSeconds(), kit->timer ? kit->minutes * 60 + kit->seconds : 0);
      EXPECT_EQ(record.LevelRewards.size(), kit->rewards.size());
    }
    EXPECT_FALSE(gc.SurvivalLevel.LevelName.empty());
    std::string playedError;
    EXPECT_TRUE(GamePlayScene::PlayedRace(playedError)) << playedError;
  }
}

// Only one level is built, so the next one comes with the next load of the scene, through the
// loading screen, as the result screen's "Next" leads there.
TEST_F(GamePlaySceneTest, NextLeadsThroughTheLoadingScreenToTheNextLevelBuiltAndRidden) {
  GameManager::Instance().SessionStartScene = Scenes::LevelSelection;
  GameManager::Instance().CurrentLevel = 1;
  Load().LoadNextLevel();
  bool loadingShown = false;
  // The gameplay scene is already active when the loop starts, so its name counts as arrival only
  // after the loading screen has been seen. The limit of 600 frames, ten seconds, keeps a stuck
  // load from running for ever.
  for (int frame = 0; frame < 600; ++frame) {
    Frames(1);
    const std::string scene = SceneManager::GetActiveScene().name;
    loadingShown |= scene == "LoadingScreen";
    if (loadingShown && scene == GamePlayScene::kSceneName) break;
  }
  ASSERT_TRUE(loadingShown);
  ASSERT_EQ(SceneManager::GetActiveScene().name, GamePlayScene::kSceneName);
  // The scene was loaded by the loading screen and not by Load(), so the same two settling frames
  // are run here.
  Frames(2);
  const Kivo_GameController& gc = *GamePlayScene::Last().controller;
  EXPECT_EQ(gc.currentLevel, 2);
  EXPECT_EQ(GameObject::Find("Level 1"), nullptr);
  ASSERT_NE(GameObject::Find("Level 2"), nullptr);
  std::string error;
  const auto played = GamePlayScene::PlayedRace(error);
  ASSERT_TRUE(played) << error;
  const auto settings = GameplaySettings::Load(error);
  ASSERT_TRUE(settings) << error;
  // The race must come from the second level's own file and be the one its record points to; a
  // matching level number alone would not show that the right course was built.
  EXPECT_NE(played->level.file.find(settings->levels[1] + ".json"), std::string::npos) << played->level.file;
  EXPECT_EQ(played->race, gc.Levels[1].mTBManager.Get());
  EXPECT_LT(Vector3::Distance(played->player.root->transform()->position(), played->level.startPosition), 0.5f);
}

TEST_F(GamePlaySceneTest, PlayerSelectionsRiderRidesAndSurvivalKeepsItsOwnLevel) {
  GameManager& manager = GameManager::Instance();
  // Coming from player selection, CurrentPlayer decides who rides in place of the level's own
  // rider. It counts from 1, so 3 is riders[2].
  manager.SessionStartScene = Scenes::PlayerSelection;
  manager.CurrentGameMode = GameMode::SurvivalMode;
  manager.CurrentPlayer = 3;
  Kivo_GameController& gc = Load();
  const GamePlayScene::Built& built = GamePlayScene::Last();
  EXPECT_EQ(gc.MainPlayer.Get(), built.riders[2].root);
  for (const char* level : {"Level 1", "Level 2", "Level 3"}) EXPECT_EQ(GameObject::Find(level), nullptr) << level;
  ASSERT_TRUE(built.survival);
  EXPECT_TRUE(gc.SurvivalLevel.LevelObject->activeInHierarchy());
  EXPECT_EQ(built.survival->race->player.Get(), built.riders[2].bike);
  EXPECT_TRUE(gc.Interface.GameTimer->activeSelf());
  std::string error;
  auto played = GamePlayScene::PlayedRace(error);
  ASSERT_TRUE(played) << error;
  EXPECT_EQ(played->playerName, "Cy");
}

TEST_F(GamePlaySceneTest, APauseOfTheGameIsOnePauseOfTheRaceThatFreezesAndResumesTheBikes) {
  SaveData::Instance = std::make_shared<SaveData>();
  SaveData::Instance->Level = 2;  // level 1 won before: the race alone, no first-ride tutorial
  GameManager::Instance().SessionStartScene = Scenes::LevelSelection;
  GameManager::Instance().CurrentLevel = 1;
  Kivo_GameController& gc = Load();
  std::vector<race::GameState> told;  // what the race's bikes are told
  // The listener is added before the briefing closes so that the resume at that moment is recorded
  // too. The address of the vector serves as the key for removing it later.
  MTBManager::OnGameStateChange.Add(&told, [&told](race::GameState s) { told.push_back(s); });
  gc.HideLevelBrief();
  std::string error;
  auto played = GamePlayScene::PlayedRace(error);
  ASSERT_TRUE(played) << error;
  DriveByAutopilot(*played);
  // Twelve seconds cover the countdown and leave time to get up to speed, so the pause below
  // interrupts a moving bike.
  Seconds(12);
  ASSERT_TRUE(played->race->startGame);
  Rigidbody& body = *played->player.body;
  const float speed = body.velocity().magnitude();
  ASSERT_GT(speed, 4) << "riding";
  EXPECT_EQ(told, std::vector<race::GameState>{race::GameState::PLAY}) << "the briefing's pause was resumed";
  told.clear();

  // The pause button: one PAUSE; the bikes stand for the pause (a game second at the kit's
  // pause time scale), where they used to roll on at full speed.
  gc.PauseGame();
  const Vector3 pausedAt = body.position();
  Seconds(100);
  EXPECT_EQ(told, std::vector<race::GameState>{race::GameState::PAUSE});
  // In one game second a rolling bike would cover about as many metres as its speed in metres per
  // second. A quarter of that leaves room for a short settling movement and still catches a bike
  // that rolls on.
  EXPECT_LT(Vector3::Distance(body.position(), pausedAt), 0.25f * speed) << "stood still for the pause";
  gc.ResumeGame();
  // One frame is enough for the bikes to get their velocity back and too short for the autopilot
  // to rebuild it from a standstill.
  Frames(1);
  EXPECT_EQ(told, (std::vector<race::GameState>{race::GameState::PAUSE, race::GameState::PLAY}));
  EXPECT_NEAR(body.velocity().magnitude(), speed, 0.15f * speed) << "rides on at the speed it had";

  // The back key pauses and resumes the kit's way, with its pause screen, once each.
  told.clear();
  input().Tap(KeyCode::Escape);
  Frames(2);
  EXPECT_TRUE(gc.Interface.PauseScreen->activeSelf());
  EXPECT_EQ(Time::timeScale(), KivoSettings::GetPauseTimeScale());
  input().Tap(KeyCode::Escape);
  Frames(2);
  EXPECT_FALSE(gc.Interface.PauseScreen->activeSelf());
  EXPECT_EQ(Time::timeScale(), KivoSettings::GetDefaultTimeScale());
  // Exactly one PAUSE and one PLAY: if the race also answered the back key by itself, extra
  // entries would appear here.
  EXPECT_EQ(told, (std::vector<race::GameState>{race::GameState::PAUSE, race::GameState::PLAY}));
  EXPECT_EQ(GameManager::Instance().CurrentGameState, GameState::GameResumed);
  // The listener writes to a local vector, so it has to be removed before that vector goes out of
  // scope.
  MTBManager::OnGameStateChange.Remove(&told);
}

TEST_F(GamePlaySceneTest, ALevelsRivalsRideAtItsRacesLevelAndBeatAPlayerWhoHoldsBack) {
  SaveData::Instance = std::make_shared<SaveData>();
  SaveData::Instance->Level = 2;  // level 1 won before: the race alone, no first-ride tutorial
  GameManager::Instance().SessionStartScene = Scenes::LevelSelection;
  GameManager::Instance().CurrentLevel = 1;
  Kivo_GameController& gc = Load();
  gc.HideLevelBrief();
  std::string error;
  auto played = GamePlayScene::PlayedRace(error);
  ASSERT_TRUE(played) << error;
  // The autopilot rides at 0.6 so that the rivals can win, which leads to the failure screen
  // checked at the end.
  DriveByAutopilot(*played, 0.6f);
  float rivalsTop = 0;  // km/h
  // The ride ends as soon as a result is shown; the limit is 200 seconds at 60 frames a second.
  for (int frame = 0; frame < 60 * 200 && !gc.IsResultShown(); ++frame) {
    Frames(1);
    for (const BuiltBike& rival : played->opponents) rivalsTop = std::max(rivalsTop, rival.bike->bikeSpeed);
  }
  ASSERT_TRUE(gc.IsResultShown());
  // Level 1 of the game, but its race is played at a level of its own: its rivals are not held
  // to the 16 km/h of level 1.
  EXPECT_EQ(GameManager::Instance().CurrentLevel, 1);
  // 20 km/h lies clearly above the 16 km/h that rivals at level 1 are held to, so passing it
  // proves that the race's own level was used.
  EXPECT_GT(rivalsTop, 20);
  EXPECT_TRUE(gc.Interface.LevelFailed->activeSelf()) << "beaten to the line";
  const Sprite* reasonPicture = gc.Interface.ReasonIcon->sprite();
  EXPECT_TRUE(gc.Interface.ReasonPanel->activeSelf() && reasonPicture && reasonPicture->texture())
      << "the reason is shown with its picture, not a blank square";
}

// The platform outlives the engine: a test that plays on another one puts the desktop back after.
class PlatformAs {
 public:
  explicit PlatformAs(RuntimePlatform platform) { Application::SetPlatform(platform); }
  // Restoring in the destructor also covers a test that an ASSERT leaves early. Copying is
  // disabled because a copy going out of scope would put the desktop back too soon.
  ~PlatformAs() { Application::SetPlatform(RuntimePlatform::DesktopKeyboard); }
  PlatformAs(const PlatformAs&) = delete;
  PlatformAs& operator=(const PlatformAs&) = delete;
};

TEST_F(GamePlaySceneTest, AFreshSavesFirstRideOfLevelOneTeachesTheControlsOnce) {
  const PlatformAs phone(RuntimePlatform::Android);  // where the cards lift the touch buttons they explain
  GameManager::Instance().SessionStartScene = Scenes::LevelSelection;
  GameManager::Instance().CurrentLevel = 1;
  Kivo_GameController& gc = Load();
  EXPECT_EQ(gc.TotalObjectives, 2) << "learning the controls comes before the race";
  EXPECT_EQ(gc.Interface.ObjectiveText->text(), FirstRideTutorial::kObjective);
  auto* firstRide = Object::FindObjectOfType<FirstRideTutorial>();
  ASSERT_TRUE(firstRide && firstRide->Tutorial());
  GameObject* panel = firstRide->Tutorial()->TutorialPanel;
  ASSERT_NE(panel, nullptr);
  // These 120 frames are two seconds, but under the briefing only 0.02 s of game time, so the
  // delay before the first card has not run out.
  Frames(120);
  EXPECT_FALSE(panel->activeInHierarchy()) << "no card over the briefing";

  gc.HideLevelBrief();
  const Transform* pedal = GamePlayScene::Last().controls[0].touch->Race->transform();
  // The button is moved to the tutorial panel while its card is up; its parent is remembered to
  // check that it goes back where it was.
  const Transform* pedalParent = pedal->parent();
  std::vector<std::string> cards;
  // The loop ends when the last card completes the first objective, which must happen within the
  // press itself, since another round would look for a card that never comes. The limit of 10 ends
  // the loop if the objective is never completed.
  for (int card = 0; card < 10 && gc.CompletedObjectives == 0; ++card) {
    Frames(70);  // the delay before a card, in game time
    Transform* shown = nullptr;
    // The panel holds other children besides the cards, so the card is picked as the active child
    // whose name begins with "Card ".
    for (Transform* child : panel->transform()->children())
      if (child->gameObject()->activeSelf() && child->name().rfind("Card ", 0) == 0) shown = child;
    ASSERT_NE(shown, nullptr) << "card " << card + 1;
    cards.push_back(shown->name());
    EXPECT_EQ(Time::timeScale(), 0.0f) << "play waits while a card is read";
    if (card == 0) {
      EXPECT_EQ(pedal->parent(), panel->transform()) << "the pedal button is lifted above the dimming";
    }
    // The press lets game time run again, without which the delay before the next card would never
    // pass.
    ASSERT_TRUE(EventSystem::Press(shown->Find("Got it")->gameObject()));
  }
  EXPECT_EQ(cards, (std::vector<std::string>{"Card Pedal", "Card Steer Left", "Card Steer Right", "Card Brake"}));
  EXPECT_EQ(pedal->parent(), pedalParent);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(gc.CompletedObjectives, 1);
  EXPECT_EQ(gc.RemainingObjectives, 1) << "the race is still to win";
  std::string error;
  // The objective line must now show the race's own goal, which is read from the file of level 1.
  const auto meadow = LevelFile::Load("meadow", error);
  const auto level1 = meadow ? KitLevel::Read(*meadow, error) : std::nullopt;
  ASSERT_TRUE(level1) << error;
  EXPECT_EQ(gc.Interface.ObjectiveText->text(), level1->objectives.front());
  EXPECT_FALSE(gc.IsResultShown());

  // Seen once: the next ride of level 1 is the race alone.
  Kivo_GameController& again = Load();
  EXPECT_EQ(again.TotalObjectives, 1);
  EXPECT_EQ(Object::FindObjectOfType<FirstRideTutorial>()->Tutorial(), nullptr);
}

TEST_F(GamePlaySceneTest, TheTutorialSpeaksOfTheInputThePlayerHolds) {
  struct Case {
    const char* what;
    RuntimePlatform platform;
    bool gamepad;
    const char* pedalWords;  // part of the first card's text
    bool liftsTouchButton;
  };
  for (const Case& c : {Case{"keyboard", RuntimePlatform::DesktopKeyboard, false, "Up or W", false},
                        Case{"game controller", RuntimePlatform::DesktopKeyboard, true, "right trigger", false},
                        Case{"touch screen", RuntimePlatform::Android, false, "this button", true}}) {
    SCOPED_TRACE(c.what);
    // Each input starts from a fresh engine, so a controller connected in one case is not still
    // there in the next. The content registration has to be repeated after the restart.
    RestartEngine();
    RegisterAllContent();
    const PlatformAs platform(c.platform);
    // The controller is connected before the scene loads, so the first card should name its
    // trigger from the start.
    if (c.gamepad) {
      InputEvent plugged;
      plugged.kind = InputEvent::Kind::GamepadConnected;
      engine().System<InputSystem>().Inject(plugged);
    }
    SaveData::Instance = std::make_shared<SaveData>();
    GameManager::Instance().SessionStartScene = Scenes::LevelSelection;
    GameManager::Instance().CurrentLevel = 1;
    Kivo_GameController& gc = Load();
    gc.HideLevelBrief();
    Frames(70);
    const Transform* pedal = GamePlayScene::Last().controls[0].touch->Race->transform();
    GameObject* panel = Object::FindObjectOfType<FirstRideTutorial>()->Tutorial()->TutorialPanel;
    Transform* card = panel->transform()->Find("Card Pedal");
    ASSERT_TRUE(card && card->gameObject()->activeSelf());
    const std::string text = card->Find("Text")->gameObject()->GetComponent<Text>()->text();
    EXPECT_NE(text.find(c.pedalWords), std::string::npos) << text;
    // On touch the button being explained is moved above the dimming; with keys or a controller it
    // stays in its place.
    EXPECT_EQ(pedal->parent() == panel->transform(), c.liftsTouchButton);
    if (c.platform == RuntimePlatform::DesktopKeyboard && !c.gamepad) {
      // A controller plugged in while the card is up changes its words at once.
      InputEvent plugged;
      plugged.kind = InputEvent::Kind::GamepadConnected;
      engine().System<InputSystem>().Inject(plugged);
      // Game time stands still while the card is up, so the new words must come from work done per
      // frame and not from a delay in game time.
      Frames(2);
      EXPECT_EQ(card->Find("Text")->gameObject()->GetComponent<Text>()->text(),
                FirstRideTutorial::CardText(0, FirstRideTutorial::InputKind::Gamepad));
    }
  }
}

// Screen pixels a UI rectangle covers, left, bottom, right, top.
std::array<float, 4> ScreenBoxOf(Transform* object) {
  // Taking the smallest and largest of the four corners makes the result independent of their
  // order and of any rotation. No canvas conversion is done, so this fits UI whose world units are
  // screen pixels.
  const std::array<Vector3, 4> c = RectTransform::Of(object->gameObject())->GetWorldCorners();
  return {std::min({c[0].x, c[1].x, c[2].x, c[3].x}), std::min({c[0].y, c[1].y, c[2].y, c[3].y}),
          std::max({c[0].x, c[1].x, c[2].x, c[3].x}), std::max({c[0].y, c[1].y, c[2].y, c[3].y})};
}

TEST_F(GamePlaySceneTest, TheCountdownReadsClearOfTheRiderAndHidesWhileTimeIsHeld) {
  SaveData::Instance = std::make_shared<SaveData>();
  SaveData::Instance->Level = 2;  // level 1 won before: no tutorial, the countdown starts at once
  GameManager::Instance().SessionStartScene = Scenes::LevelSelection;
  GameManager::Instance().CurrentLevel = 1;
  Kivo_GameController& gc = Load();
  Transform* badge = GamePlayScene::Last().levels[0].countdown->transform()->Find("CountBadge");
  ASSERT_NE(badge, nullptr);
  Frames(10);
  EXPECT_FALSE(badge->gameObject()->activeInHierarchy()) << "hidden under the briefing";

  gc.HideLevelBrief();
  // Half a second in, the first digit is still up and the badge has had time to appear.
  Frames(30);
  ASSERT_TRUE(badge->gameObject()->activeInHierarchy());
  // The badge has only just become active, so the layout is brought up to date before its corners
  // are read.
  EventSystem::UpdateLayout();
  const auto box = ScreenBoxOf(badge);
  // The rider on screen, from the wheels on the ground to just over the position label above it.
  const Transform* rider = GamePlayScene::Last().riders[0].root->transform();
  const Vector3 ground = Camera::main()->WorldToScreenPoint(rider->position());
  const Vector3 overLabel =
      Camera::main()->WorldToScreenPoint(rider->Find("PositionLabel")->position() + Vector3(0, 0.3f, 0));
  ASSERT_GT(ground.z, 0) << "the rider is in front of the camera";
  // The badge must span the rider's horizontal position, otherwise the height check below could
  // pass with the badge merely off to one side.
  ASSERT_TRUE(box[0] < ground.x && ground.x < box[2]) << "the digit stands in the middle, under or over the rider";
  // The lower and upper ends are sorted here, so the check does not depend on which of the two
  // points is higher on screen.
  const float riderBottom = std::min(ground.y, overLabel.y), riderTop = std::max(ground.y, overLabel.y);
  // The badge is clear when its top is below the rider's lowest point or its bottom above the
  // highest. With the rider at 200 to 400 px, a badge from 450 to 600 passes and one from 350 to
  // 500 fails.
  EXPECT_TRUE(box[3] < riderBottom || box[1] > riderTop)
      << "badge " << box[1] << "-" << box[3] << " px over the rider's " << riderBottom << "-" << riderTop;
  EXPECT_TRUE(rider->Find("PositionLabel")->gameObject()->activeSelf()) << "the chase view shows the rider's place";
  for (const char* banner : {"GameTimer", "ObjectivePanel"}) {
    const auto other = ScreenBoxOf(GameObject::Find(banner)->transform());
    // Two boxes do not overlap if one lies entirely below, above, left or right of the other;
    // touching edges are allowed.
    EXPECT_TRUE(box[3] <= other[1] || other[3] <= box[1] || box[2] <= other[0] || other[2] <= box[0]) << banner;
  }

  gc.PauseGame();
  Frames(2);
  EXPECT_FALSE(badge->gameObject()->activeInHierarchy()) << "hidden under the pause screen";
}

TEST_F(GamePlaySceneTest, TheTutorialIsOnlyForLevelOneOnAFreshSave) {
  struct Case {
    const char* what;
    int savedLevel;
    int playedLevel;
  };
  // Each case breaks one of the two conditions and keeps the other: a fresh save on the wrong
  // level, then the right level on a save that has moved on.
  for (const Case c : {Case{"level 2 of a fresh save", 1, 2}, Case{"level 1 replayed after a win", 2, 1}}) {
    SCOPED_TRACE(c.what);
    SaveData::Instance = std::make_shared<SaveData>();
    SaveData::Instance->Level = c.savedLevel;
    GameManager::Instance().SessionStartScene = Scenes::LevelSelection;
    GameManager::Instance().CurrentLevel = c.playedLevel;
    Kivo_GameController& gc = Load();
    EXPECT_EQ(gc.TotalObjectives, 1);
    EXPECT_EQ(Object::FindObjectOfType<FirstRideTutorial>()->Tutorial(), nullptr);
    gc.HideLevelBrief();
    // Five seconds of play are far more than the 70 frames a first card needs. A card would have
    // stopped time, so a scale of 1 afterwards shows that none came up.
    Frames(300);
    EXPECT_EQ(Time::timeScale(), 1.0f);
  }
}

TEST_F(GamePlaySceneTest, TheSettingsPanelChangesOnlyTheVolumeThePlayerMoves) {
  Kivo_GameController& gc = Load();
  gc.HideLevelBrief();
  // The file is read again on each call, so the checks see what was really written. A missing file
  // reads as an empty object and fails the comparison instead of the parse.
  const auto savedFile = [] { return nlohmann::json::parse(FileIO::Read(Kivo_SaveSystem::GetSavePath()).value_or("{}")); };
  const auto mixerLevel = [](const char* name) {
    // 99 is a value no check expects, so a failed lookup cannot pass for a real level.
    float dB = 99;
    AudioMixer* mixer = Kivo_SFXController::Instance()->SoundMixer;
    EXPECT_TRUE(mixer && mixer->GetFloat(name, dB));
    return dB;
  };
  GameObject* panel = gc.Interface.SettingsScreen;
  // An ASSERT in here leaves only the lambda, so after a failed press the test itself goes on.
  const auto press = [panel](const char* button) {
    Transform* t = panel->transform()->Find(button);
    ASSERT_NE(t, nullptr) << button;
    ASSERT_TRUE(EventSystem::Press(t->gameObject())) << button;
  };

  // A fresh save holds 1 dB, above the sliders' 0 dB end: opening and saving keeps it, and the
  // sound does not change while the panel is open.
  gc.PauseGame();
  gc.OpenSettings();
  Frames(1);
  EXPECT_FLOAT_EQ(mixerLevel("MusicVolume"), 1.0f);
  press("SaveSettings");
  EXPECT_FALSE(panel->activeSelf());
  // The slider can show at most 0 dB, so saving its position would have turned the stored 1 into
  // 0. Only a slider the player has moved may be written.
  EXPECT_EQ(savedFile()["MusicVolume"], 1.0);
  EXPECT_EQ(savedFile()["SFXVolume"], 1.0);

  // Moving one slider saves that one; the other stays as it was.
  gc.OpenSettings();
  Frames(1);
  // The panel is hidden and shown again, not rebuilt, so this pointer stays usable across the
  // later openings.
  auto* volumes = panel->GetComponent<Kivo_GameSettings>();
  volumes->MusicSlider->SetValue(-20);
  EXPECT_FLOAT_EQ(mixerLevel("MusicVolume"), -20.0f) << "previewed live";
  press("SaveSettings");
  EXPECT_EQ(savedFile()["MusicVolume"], -20.0);
  EXPECT_EQ(savedFile()["SFXVolume"], 1.0);

  // Discarding a move puts both the slider and the sound back.
  gc.OpenSettings();
  Frames(1);
  volumes->SFXSlider->SetValue(-40);
  // The move to -40 was already audible as a preview, so discarding has to restore the mixer as
  // well as leave the file alone. It returns to the saved 1 dB, not to the slider's upper end of
  // 0.
  press("DiscardSettings");
  EXPECT_FLOAT_EQ(mixerLevel("SFXVolume"), 1.0f);
  EXPECT_EQ(savedFile()["SFXVolume"], 1.0);
}

TEST_F(GamePlaySceneTest, BadLevelBlocksNameTheFieldToFix) {
  struct Case {
    const char* block;
    const char* message;
  };
  // Each block breaks one rule, so the message can be tied to one field: a missing name, no
  // objectives, a zero time limit, an unknown reward type and a reversed range. In the last, 60
  // and 40 both lie within 0 to 100, but the lower bound is above the upper.
  const Case cases[] = {
      {R"({"brief": "x", "objectives": ["Win"]})", "level.name"},
      {R"({"name": "A", "objectives": []})", "level.objectives: expected an array of at least 1 texts"},
      {R"({"name": "A", "objectives": ["Win"], "timer": {"minutes": 0, "seconds": 0}})",
       "level.timer.seconds: a time limit must be longer than 0"},
      {R"({"name": "A", "objectives": ["Win"], "rewards": [{"type": "Gems", "conditions": [{"time": [0, 100], "amount": 1}]}]})",
       "level.rewards[0].type: Coins or Other, not 'Gems'"},
      {R"({"name": "A", "objectives": ["Win"], "rewards": [{"conditions": [{"time": [60, 40], "amount": 1}]}]})",
       "level.rewards[0].conditions[0].time: expected [lower, upper] within 0…100"},
  };
  std::string error;
  auto base = LevelFile::Load("meadow", error);
  ASSERT_TRUE(base) << error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    // A copy of a valid level gets only its "level" block replaced, so a failure can come from
    // nothing else and the cases do not affect one another.
    LevelFile level = *base;
    level.source["level"] = nlohmann::json::parse(c.block);
    EXPECT_FALSE(KitLevel::Read(level, error));
    // The message is searched for as a part of the error, which leaves room for other text around
    // it, such as the place it came from.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  LevelFile missing = *base;
  // Leaving the block out altogether must also be refused, with an error that still names it.
  missing.source.erase("level");
  EXPECT_FALSE(KitLevel::Read(missing, error));
  EXPECT_NE(error.find("level"), std::string::npos) << error;
}

}  // namespace
}  // namespace mtb
