/*
 * Checks the game manager's part in a scene: the start-up handshake with scene controllers, the
 * count of objectives, losing, pausing and the link to the level controller. Scene controllers add
 * a handler to OnGameInitialized and call InitializeGame, which notifies the handlers before it
 * returns. The level controller is looked up by InitializeGC, so it must exist before that call.
 * Results are read from the manager's fields, from the log and from g_ran.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crosspromo/SharedUtils.h"
#include "kit/GameManager.h"
#include "kit/KivoSettings.h"
#include "kit/Kivo_Demo.h"
#include "kit/Kivo_GameController.h"
#include "kit/Kivo_SFXController.h"
#include "kit/SaveData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "screens/fader/FadeSystem.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// Labels in the order their handlers ran; shared by all tests in the file and cleared in SetUp.
std::vector<std::string> g_ran;

// A kit scene controller's start-up handshake: register, then ask the kit to initialise.
class SceneController : public Behaviour {
 public:
  std::string label;
  bool initializeNow = true;
  void Awake() override {
    // Adding the handler has to come before InitializeGame, which runs the handlers during the
    // call; the other way round this controller would miss its own notification.
    GameManager::Instance().OnGameInitialized.Add(this, &SceneController::InitializeController);
    if (initializeNow) GameManager::Instance().InitializeGame();
  }
  void InitializeController() {
    // Removes itself while the notification is still going through the handlers, so a later
    // InitializeGame does not run it again.
    GameManager::Instance().OnGameInitialized.Remove(this, &SceneController::InitializeController);
    g_ran.push_back(label);
  }
};

class GameManagerTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_ran.clear();
  }
  SceneController* AddController(const std::string& label, bool initializeNow = true) {
    // Awake reads initializeNow, so it must not run before the fields are set; the batch holds it
    // back until they are.
    BuildBatch batch;  // fields first, then Awake, as a scene builder does
    auto* c = GameObject::Create(label)->AddComponent<SceneController>();
    c->label = label;
    c->initializeNow = initializeNow;
    return c;
  }
  // The level controller of a gameplay scene, found by its tag.
  Kivo_GameController* AddLevelController() {
    GameObject* holder = GameObject::Create("GameController");
    holder->SetTag("GameController");
    return holder->AddComponent<Kivo_GameController>();
  }
};

TEST_F(GameManagerTest, TheFirstUseMakesOneFaderAndCopiesTheSettings) {
  // Set before the manager's first use, because the settings are copied when it is made.
  KivoSettings::Instance().ProjectID = 77;
  GameManager& manager = GameManager::Instance();
  EXPECT_EQ(&GameManager::Instance(), &manager);
  EXPECT_EQ(SharedUtils::ProjectID, 77);

  int faders = 0;
  // Counts through the registry, whose list can hold null entries, to show that the second
  // Instance() call added no other fader.
  for (GameObject* o : engine().registry().objects())
    if (o && o->name() == "FadeSystem") ++faders;
  EXPECT_EQ(faders, 1);
  ASSERT_NE(FadeSystem::Instance(), nullptr);
  EXPECT_EQ(FadeSystem::Instance()->gameObject()->name(), "FadeSystem");

  RestartEngine();
  EXPECT_FALSE(GameManager::Exists()) << "a new run starts without one";
}

TEST_F(GameManagerTest, SeveralControllersInOneSceneReadTheSaveOnceAndRunOnceEach) {
  KivoSettings::Instance().EnableLogs = true;  // copied into SharedUtils when the manager is made
  {
    BuildBatch scene;
    AddController("splash");
    AddController("menu");
    AddController("music");
  }
  EXPECT_EQ(g_ran, (std::vector<std::string>{"splash", "menu", "music"}));
  // Three controllers called InitializeGame, yet the save was read once.
  EXPECT_EQ(Log::CountContaining("Game save file successfully"), 1u);
  EXPECT_TRUE(GameManager::Instance().OnGameInitialized.IsEmpty());
  ASSERT_NE(SaveData::Instance, nullptr);

  GameManager::Instance().InitializeGame();
  EXPECT_EQ(g_ran.size(), 3u) << "handlers removed themselves";
}

TEST_F(GameManagerTest, TheNotificationRunsHandlersInTheOrderAdded) {
  AddController("first", false);
  AddController("second", false);
  // The first two only add their handlers; the third one's call to InitializeGame runs all three.
  AddController("third", true);
  EXPECT_EQ(g_ran, (std::vector<std::string>{"first", "second", "third"}));
}

TEST_F(GameManagerTest, ObjectiveCompleteCountsDownToTheWin) {
  AddLevelController();
  GameManager& manager = GameManager::Instance();
  manager.InitializeGC();
  ASSERT_TRUE(manager.GC);
  struct Case {
    int before;
    int after;
  };
  // Only a positive count goes down: 3 becomes 2 and 1 becomes 0, while 0 and -1 stay as they are,
  // so reports after the win cannot push it below zero.
  for (const Case c : {Case{3, 2}, Case{1, 0}, Case{0, 0}, Case{-1, -1}}) {
    manager.Objectives = c.before;
    manager.ObjectiveComplete();
    EXPECT_EQ(manager.Objectives, c.after) << "from " << c.before;
  }
  EXPECT_FALSE(Log::Contains("no level controller"));
}

TEST_F(GameManagerTest, ALevelIsLostOnlyOnce) {
  AddLevelController();
  GameManager& manager = GameManager::Instance();
  manager.InitializeGC();
  manager.GameLoose(0);
  EXPECT_EQ(manager.CurrentGameState, GameState::GameLoose);
  EXPECT_FALSE(Log::Contains("Game loose is being called multiple times !"));
  // The second loss leaves one log line; the check before it shows that the first loss wrote none.
  manager.GameLoose(1);
  EXPECT_EQ(Log::CountContaining("Game loose is being called multiple times !"), 1u);
}

TEST_F(GameManagerTest, ReportsWithoutALevelControllerAreLoggedNotFatal) {
  GameManager& manager = GameManager::Instance();
  manager.InitializeGC();
  EXPECT_FALSE(manager.GC);
  manager.Objectives = 2;
  manager.ObjectiveComplete();
  manager.SwitchPlayer(1, true);
  manager.GameLoose(0);
  EXPECT_EQ(manager.Objectives, 1);
  EXPECT_EQ(manager.CurrentGameState, GameState::GameLoose);
  // One line each from ObjectiveComplete, SwitchPlayer and GameLoose. The manager's own state
  // still changes without a controller: the count went from 2 to 1 and the state to GameLoose.
  EXPECT_EQ(Log::CountContaining("has no level controller"), 3u);

  // A controller destroyed with its scene reads as gone.
  Kivo_GameController* controller = AddLevelController();
  manager.InitializeGC();
  // The test does not tell the manager about this; GC itself turns false once its object is
  // destroyed.
  Object::DestroyImmediate(controller->gameObject());
  EXPECT_FALSE(manager.GC);
}

TEST_F(GameManagerTest, TimerPauseChangesTheStateButNotTheTimeScale) {
  GameManager& manager = GameManager::Instance();
  manager.PauseTimer();
  EXPECT_EQ(manager.CurrentGameState, GameState::GamePaused);
  manager.ResumeTimer();
  EXPECT_EQ(manager.CurrentGameState, GameState::GameResumed);
  // Pausing the timer is a change of state only, so frames and animations keep their speed.
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameManagerTest, DemoButtonsReportThroughTheGameManager) {
  AddLevelController();
  auto* demo = GameObject::Create("Demo")->AddComponent<Kivo_Demo>();
  GameManager& manager = GameManager::Instance();
  manager.InitializeGC();
  manager.Objectives = 2;
  demo->TaskComplete();
  EXPECT_EQ(manager.Objectives, 1);
  demo->PauseTimer();
  EXPECT_EQ(manager.CurrentGameState, GameState::GamePaused);
  demo->GameLoose(2);
  EXPECT_EQ(manager.CurrentGameState, GameState::GameLoose);
  // The test adds no store manager, so the button ends in a log line.
  demo->OpenStore();
  EXPECT_TRUE(Log::Contains("StoreManager Instace not found !"));
}

TEST_F(GameManagerTest, TheSoundControllerIsAvailableWhileItLives) {
  EXPECT_FALSE(GameManager::IsSFXControllerAvailable());
  GameObject* sound = GameObject::Create("Sound");
  sound->AddComponent<Kivo_SFXController>();
  EXPECT_TRUE(GameManager::IsSFXControllerAvailable());
  // DestroyImmediate takes effect at once, so no frame is needed before the next check.
  Object::DestroyImmediate(sound);
  EXPECT_FALSE(GameManager::IsSFXControllerAvailable());
}

}  // namespace
}  // namespace mtb
