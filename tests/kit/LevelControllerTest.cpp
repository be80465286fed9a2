/*
 * Runs whole levels against Kivo_GameController in a scene built for each test. A test describes
 * its levels as recipes, sets the session in GameManager, edits the controller through the author
 * hook and then calls Build, so all of that has to be in place before the level starts. Play is
 * then driven by ObjectiveComplete, GameLoose or the controller's button methods, while Frames and
 * GameSeconds move the clock. Results are read from the interface, the save data, the log and the
 * recorded ad and event requests.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KitFixtures.h"
#include "LevelSceneFixture.h"
#include "bike/bicycle_code.h"
#include "crosspromo/SharedUtils.h"
#include "kit/GameManager.h"
#include "support/AdsRequests.h"
#include "kit/KivoSettings.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/sdk/NativeServices.h"
#include "platform/sdk/headless/HeadlessNativeServices.h"
#include "platform/ui/CanvasGroup.h"
#include "race/MTBManager.h"
#include "race/Player.h"
#include "race/PlayerStats.h"

namespace mtb {
namespace {

using test::LevelRecipe;

class LevelControllerTest : public test::LevelSceneTest {
 protected:
  GameManager& manager() { return GameManager::Instance(); }
  // Compares whole strings, arguments included, so "LevelCompletedEvent 1" is not satisfied by
  // another level's event. It tells neither order nor repetition; tests that need those read
  // AdsRequests themselves.
  bool Requested(const std::string& request) const {
    for (const std::string& r : test::AdsRequests())
      if (r == request) return true;
    return false;
  }
};

// --- level setup ------------------------------------------------------------------------------

TEST_F(LevelControllerTest, TheRiderAndLevelComeFromWhereTheGameplaySceneWasEntered) {
  // The entry scene decides which source counts. After player selection both level and rider come
  // from the game manager; after level selection only the level does, and the rider is the level's
  // own. Started directly, the manager's level 3 and rider 2 are ignored: StartLevel 2 gives level
  // 2 with its rider 3.
  struct Case {
    const char* entry;
    Scenes sessionStart;
    int chosenLevel;   // the game manager's CurrentLevel
    int chosenRider;   // the game manager's CurrentPlayer
    int startLevel;    // the controller's StartLevel
    int expectedLevel;
    int expectedRider;
  };
  // Level 2's own rider is rider 3; level 3's is rider 1.
  const Case cases[] = {
      {"player selection", Scenes::PlayerSelection, 3, 2, 1, 3, 2},
      {"level selection", Scenes::LevelSelection, 2, 1, 1, 2, 3},
      {"started directly", Scenes::GamePlay, 3, 2, 2, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    RestartEngine();
    // Rider indexes in recipes count from zero, so 2 means rider 3. Rider(n) in the checks counts
    // from one.
    levels[1].primaryRider = 2;
    manager().SessionStartScene = c.sessionStart;
    manager().CurrentLevel = c.chosenLevel;
    manager().CurrentPlayer = c.chosenRider;
    author = [&](Kivo_GameController& gc) { gc.StartLevel = c.startLevel; };
    Kivo_GameController& gc = Build();

    EXPECT_EQ(gc.currentLevel, c.expectedLevel);
    EXPECT_EQ(gc.currentPlayer, c.expectedRider);
    // The resolved level is written back to the manager and to StartLevel. In the direct start the
    // manager's 3 has become 2 here, so later steps such as saving or loading the next level work
    // from the level really played.
    EXPECT_EQ(manager().CurrentLevel, c.expectedLevel);
    EXPECT_EQ(gc.StartLevel, c.expectedLevel);
    EXPECT_EQ(gc.StartPlayer, c.expectedRider);
    EXPECT_EQ(manager().GC.Get(), &gc);

    // The chosen rider stands at the played level's start, shown, with its controls live.
    const auto& level = built[static_cast<size_t>(c.expectedLevel - 1)];
    GameObject* rider = Rider(c.expectedRider);
    EXPECT_EQ(gc.MainPlayer.Get(), rider);
    EXPECT_TRUE(rider->activeInHierarchy());
    EXPECT_EQ(rider->transform()->position(), level.spawn->position());
    EXPECT_NEAR(rider->transform()->eulerAngles().y, 90.0f, 1e-3f);
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ(Rider(n)->activeSelf(), n == c.expectedRider) << "rider " << n;
      EXPECT_EQ(ControlsOf(n)->alpha(), n == c.expectedRider ? 1.0f : 0.0f) << "rider " << n;
      EXPECT_EQ(ControlsOf(n)->interactable(), n == c.expectedRider);
      EXPECT_EQ(ControlsOf(n)->blocksRaycasts(), n == c.expectedRider);
    }
    // ... and rides in that level's race.
    EXPECT_EQ(BikeOf(c.expectedRider)->gameManager.Get(), level.race);
    // The links have to agree in both directions: bike and Player point to the played level's
    // race, and that race points back to the bike. A link to another level's race would dangle
    // once that level is destroyed.
    EXPECT_EQ(rider->GetComponent<Player>()->gameManager.Get(), level.race);
    EXPECT_EQ(level.race->player.Get(), BikeOf(c.expectedRider));
    EXPECT_EQ(BikeOf(c.expectedRider)->path.Get(), level.race->path->gameObject());

    // The other levels and every spawn holder go at the end of the frame; the item is placed.
    // (Handles are taken before the frame: a raw pointer to a destroyed object cannot make one.)
    std::vector<Ref<GameObject>> roots;
    for (const auto& b : built) roots.emplace_back(b.root);
    const Ref<GameObject> spawnHolder(level.spawnHolder);
    const Vector3 spawn = level.spawn->position();  // the spawn point goes with its holder
    Frames(1);
    for (size_t i = 0; i < built.size(); ++i) {
      const bool played = static_cast<int>(i) + 1 == c.expectedLevel;
      EXPECT_EQ(roots[i] != nullptr, played) << "level " << i + 1;
    }
    EXPECT_FALSE(spawnHolder);
    EXPECT_EQ(level.item->transform()->position(), spawn + Vector3(0, 0, 10));
    EXPECT_TRUE(level.root->activeInHierarchy());
  }
}

TEST_F(LevelControllerTest, StartingSetsTheSceneStateAndReportsTheLevel) {
  manager().SessionStartScene = Scenes::LevelSelection;
  manager().CurrentLevel = 2;
  manager().CurrentGameState = GameState::GameLoose;  // left over from the last level
  KivoSettings::Instance().PlayableLevels = 3;
  // A level can be entered while time is still slowed to the pause scale by the previous result
  // screen. Starting has to bring it back to 1.
  Time::SetTimeScale(0.01f);
  Kivo_GameController& gc = Build();
  Frames(1);
  EXPECT_EQ(manager().CurrentGameState, GameState::None);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(gc.PlayableLevels, 3);
  // Objectives counts what is left, not what is done, so a level with one objective starts at 1
  // and is won at 0.
  EXPECT_EQ(manager().Objectives, 1);
  EXPECT_FALSE(Shown(gc.Interface.LevelComplete));
  EXPECT_FALSE(Shown(gc.Interface.PauseScreen));
  EXPECT_FALSE(Shown(gc.Interface.GameTimer)) << "the level has no timer";
  EXPECT_EQ(Label(gc.Interface.ObjectiveText), "Level 2 objective 1");
  // Comparing the whole list also fixes the order of the requests and rules out extra ones.
  EXPECT_EQ(test::AdsRequests(),
            (std::vector<std::string>{"HideBanner", "LevelStartEvent 2", "SceneLoadEvent GamePlay"}));
  EXPECT_TRUE(gc.levelCompletePlacement.has_value()) << "from the kit settings asset";
}

TEST_F(LevelControllerTest, AuthoringMistakesAreLoggedAndTheLevelStillStarts) {
  struct Case {
    const char* mistake;
    std::function<void(Kivo_GameController&)> author;
    const char* message;
  };
  // Each row breaks one thing in an otherwise good scene. The messages do not count alike:
  // PlayerIndex 3 is reported as Player->4, while the messages about secondary riders print the
  // index from zero, as it is stored.
  const std::vector<Case> cases = {
      {"no levels", [](Kivo_GameController& gc) { gc.Levels.clear(); }, "You have not defined any levels in the editor!"},
      {"no riders", [](Kivo_GameController& gc) { gc.Players.clear(); }, "No Players have been assigned in the inspector !"},
      {"rider 4 of 3", [](Kivo_GameController& gc) { gc.Levels[0].PrimaryPlayer.PlayerIndex = 3; },
       "Player->4 has not been assigned in the inspector !"},
      {"no instruction", [](Kivo_GameController& gc) { gc.Levels[0].Objectives[0].Instruction.clear(); },
       "Please write insctruction for Level->1 Objective->1 in the inspector !"},
      {"no objectives", [](Kivo_GameController& gc) { gc.Levels[0].Objectives.clear(); },
       "No Objectives have been defined in the inspector !"},
      {"rewards on, none defined", [](Kivo_GameController& gc) { gc.Levels[0].EnableRewards = true; },
       "No Rewards have been defined in the inspector !"},
      {"secondary riders on, none given", [](Kivo_GameController& gc) { gc.Levels[0].EnableSecondaryPlayers = true; },
       "You have not specified any secondary players for Level->1"},
      {"secondary rider is the primary",
       [](Kivo_GameController& gc) {
         // The list alone is not enough; secondary riders also need their switch. Index 0 is the
         // rider level 1 already has as its primary.
         gc.Levels[0].EnableSecondaryPlayers = true;
         gc.Levels[0].SecondaryPlayers = {PlayerSpawn{0, gc.Levels[0].PrimaryPlayer.SpawnPoint}};
       },
       "Secondary player at Index->0 already specified as primary !"},
      {"secondary rider missing",
       [](Kivo_GameController& gc) {
         gc.Levels[0].EnableSecondaryPlayers = true;
         gc.Levels[0].SecondaryPlayers = {PlayerSpawn{7, nullptr}};
       },
       "Player at Index->7 has not been assigned in the inspector !"},
      {"level 9 of 3", [](Kivo_GameController& gc) { gc.StartLevel = 9; }, "level 9 does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mistake);
    RestartEngine();
    // Only a direct start takes the level from StartLevel. With a selection scene here, the row
    // with level 9 would play the manager's level and never reach its message.
    manager().SessionStartScene = Scenes::GamePlay;
    author = c.author;
    Build();
    // Running on for two frames shows that the level keeps going after the message.
    Frames(2);
    EXPECT_TRUE(Log::Contains(c.message));
  }
}

TEST_F(LevelControllerTest, ASecondaryRiderIsPlacedButNotShown) {
  author = [](Kivo_GameController& gc) {
    gc.Levels[0].EnableSecondaryPlayers = true;
    Transform* point = GameObject::Create("Second")->transform();
    point->SetPosition(Vector3(7, 0, 7));
    gc.Levels[0].SecondaryPlayers = {PlayerSpawn{2, point}};
  };
  Build();
  EXPECT_EQ(Rider(3)->transform()->position(), Vector3(7, 0, 7));
  EXPECT_FALSE(Rider(3)->activeSelf());
}

TEST_F(LevelControllerTest, SwitchingRidersThroughTheGameManager) {
  Kivo_GameController& gc = Build();
  // SwitchPlayer counts riders from one. With three riders, 4 is refused with a message and the
  // current rider stays.
  manager().SwitchPlayer(4, true);
  EXPECT_TRUE(Log::Contains("Player at index-> 4 does not exist !"));
  EXPECT_EQ(gc.MainPlayer.Get(), Rider(1));

  // The kit keeps the controls with the rider being played; the given rider becomes MainPlayer.
  manager().SwitchPlayer(2, true);
  EXPECT_EQ(gc.MainPlayer.Get(), Rider(2));
  EXPECT_TRUE(Rider(2)->activeSelf());
  EXPECT_EQ(ControlsOf(1)->alpha(), 1.0f);
  EXPECT_EQ(built[0].race->player.Get(), BikeOf(2));

  // Rider 2 is MainPlayer by now and is the one that goes inactive, although the index passed is
  // 0.
  gc.DeactivatePlayer(0, true);
  EXPECT_FALSE(Rider(2)->activeSelf());
}

// --- objectives and briefing -------------------------------------------------------------------

TEST_F(LevelControllerTest, ThreeObjectivesAdvanceThenTheThirdWinsPaysUnlocksAndSaves) {
  levels[0] = LevelRecipe().Objectives(3).Rewards({test::CoinsLine(100)});
  withSound = true;
  manager().SessionStartScene = Scenes::LevelSelection;
  manager().CurrentLevel = 1;
  std::vector<int> counted;
  author = [&](Kivo_GameController& gc) {
    // The listeners run long after this loop, when objectives are completed, so k is captured by
    // value. By reference they would use a variable that no longer exists.
    for (int k = 0; k < 3; ++k)
      gc.Levels[0].Objectives[static_cast<size_t>(k)].OnObjectiveComplete.AddPersistentListener([&counted, k] {
        counted.push_back(k + 1);
      });
  };
  Kivo_GameController& gc = Build();
  const auto& markers = built[0].markers;
  EXPECT_TRUE(markers[0]->activeSelf());
  EXPECT_FALSE(markers[1]->activeSelf());
  EXPECT_EQ(Label(gc.Interface.ObjectiveText), "Level 1 objective 1");

  manager().ObjectiveComplete();
  // The count goes from 3 to 2. Each completion hides the finished objective's marker and shows
  // the next marker and instruction.
  EXPECT_EQ(manager().Objectives, 2);
  EXPECT_EQ(gc.RemainingObjectives, 2);
  EXPECT_FALSE(markers[0]->activeSelf());
  EXPECT_TRUE(markers[1]->activeSelf());
  EXPECT_EQ(Label(gc.Interface.ObjectiveText), "Level 1 objective 2");
  manager().ObjectiveComplete();
  EXPECT_EQ(Label(gc.Interface.ObjectiveText), "Level 1 objective 3");
  // Nothing is paid for single objectives; the reward waits until none are left.
  EXPECT_EQ(SaveData::Instance->Coins, 0);

  manager().ObjectiveComplete();
  // The listeners, the reward, the unlock and the save all happen inside the third
  // ObjectiveComplete call. Leaving during the delay that follows can therefore not lose the
  // progress.
  EXPECT_EQ(counted, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(gc.CompletedObjectives, 3);
  EXPECT_FALSE(markers[2]->activeSelf());
  EXPECT_EQ(SaveData::Instance->Coins, 100);
  EXPECT_EQ(test::LastEffect(), "Won");
  EXPECT_TRUE(Log::Contains("Reward # 0-> 100 Coins"));
  // Unlocked and saved at once, before the result screen.
  EXPECT_EQ(SaveData::Instance->Level, 2);
  EXPECT_NE(SaveFileText().find("\"Level\": 2"), std::string::npos);
  EXPECT_NE(SaveFileText().find("\"Coins\": 100"), std::string::npos);
  EXPECT_FALSE(Shown(gc.Interface.LevelComplete));

  // The result comes in steps: after GameWinDelay the screen and the completed event, about a
  // second later the ad and the rewards panel, and within another half second the slowed time. The
  // extra 0.05 s carries the clock safely past the first step but not up to the second.
  GameSeconds(gc.GameWinDelay + 0.05f);
  EXPECT_TRUE(Shown(gc.Interface.LevelComplete));
  EXPECT_FALSE(Shown(gc.Interface.GameComplete));
  EXPECT_TRUE(Requested("LevelCompletedEvent 1"));
  EXPECT_FALSE(Requested("ShowAds LevelComplete"));
  GameSeconds(1.0f);
  EXPECT_TRUE(Requested("ShowAds LevelComplete"));
  EXPECT_TRUE(Shown(gc.Interface.RewardsPanel));
  EXPECT_EQ(Label(gc.Interface.RewardsText[0]), "100");
  GameSeconds(0.5f);
  EXPECT_EQ(Time::timeScale(), 0.01f) << "the result screen freezes play";
}

TEST_F(LevelControllerTest, TheBriefingOpensWithTheFirstObjectiveOnlyAndPausesTime) {
  levels[0] = LevelRecipe().Objectives(2);
  withSound = true;
  author = [](Kivo_GameController& gc) { gc.EnableBriefing = true; };
  Kivo_GameController& gc = Build();
  EXPECT_TRUE(Shown(gc.Interface.LevelBrief));
  EXPECT_EQ(Label(gc.Interface.BriefingText), "Brief of Level 1");
  EXPECT_EQ(Time::timeScale(), 0.01f);
  EXPECT_EQ(manager().CurrentGameState, GameState::GamePaused);

  gc.HideLevelBrief();
  EXPECT_FALSE(Shown(gc.Interface.LevelBrief));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // Closing the briefing leaves the state at GameResumed, not at the None a level starts with.
  EXPECT_EQ(manager().CurrentGameState, GameState::GameResumed);
  EXPECT_EQ(test::LastEffect(), "Button");

  manager().ObjectiveComplete();
  EXPECT_FALSE(Shown(gc.Interface.LevelBrief)) << "not again with the second objective";
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

// --- the timer ----------------------------------------------------------------------------------

TEST_F(LevelControllerTest, TwoMinutesCountDownTurnRedTickAndEndInALossAtZero) {
  levels[0] = LevelRecipe().Timer(2, 0);
  withSound = true;
  author = [](Kivo_GameController& gc) { gc.EnableReason = true; };
  Kivo_GameController& gc = Build();
  EXPECT_TRUE(Shown(gc.Interface.GameTimer));
  EXPECT_EQ(Label(gc.Interface.TimerText), "02:00");
  EXPECT_EQ(gc.LevelTime, 120);

  // The limit of 120 s loses its first second on the first frame, so all later times run one
  // second ahead of the time ridden.
  Frames(1, 0.02f);
  EXPECT_EQ(Label(gc.Interface.TimerText), "01:59") << "the first tick comes at once";
  // From 119, another 103 ticks lead to 16, the last value shown in white. The half second puts
  // the following checks midway between two ticks, where small sums of frame times cannot shift a
  // tick across them.
  GameSeconds(103.5f);
  EXPECT_EQ(Label(gc.Interface.TimerText), "00:16");
  EXPECT_EQ(gc.Interface.TimerText->color(), Color::white);
  EXPECT_EQ(test::LastEffect(), "");

  // One tick falls into each pass, from 15 down to 1. Red text and the counting sound begin at 15,
  // and the level is still not lost at 1.
  for (int left = 15; left >= 1; --left) {
    GameSeconds(1.0f);
    ASSERT_EQ(gc.LevelTime, left);
    EXPECT_EQ(gc.Interface.TimerText->color(), Color::red);
    EXPECT_EQ(test::LastEffect(), "Count");
    EXPECT_LT(Kivo_SFXController::Instance()->SFXAudioSource->time(), 0.03f) << "a tick restarts the sound";
  }
  EXPECT_NE(manager().CurrentGameState, GameState::GameLoose);
  // The tick to 0 is the one that loses the level, and it does so with reason 0. The reason panel
  // opens because the author hook switched EnableReason on.
  GameSeconds(1.0f);
  EXPECT_EQ(Label(gc.Interface.TimerText), "00:00");
  EXPECT_EQ(manager().CurrentGameState, GameState::GameLoose);
  EXPECT_TRUE(Shown(gc.Interface.ReasonPanel));
  EXPECT_EQ(Label(gc.Interface.ReasonText), "Time is up") << "reason 0";
  EXPECT_EQ(test::LastEffect(), "Lost");

  GameSeconds(5.0f);
  EXPECT_EQ(Label(gc.Interface.TimerText), "00:00") << "the timer stopped with the level";
}

TEST_F(LevelControllerTest, IncreaseTimeAddsThirtySecondsAndTheTextStaysRed) {
  levels[0] = LevelRecipe().Timer(0, 12);
  Kivo_GameController& gc = Build();
  // The immediate first tick takes 12 to 11 and the next second takes it to 10, already in the red
  // range.
  Frames(1, 0.02f);
  GameSeconds(1.0f);
  ASSERT_EQ(gc.LevelTime, 10);
  EXPECT_EQ(gc.Interface.TimerText->color(), Color::red);
  gc.IncreaseTime();
  EXPECT_EQ(gc.LevelTime, 40);
  // The added time puts the clock at 40, well above the red range, and a tick later it shows 39.
  // The colour is not set back to white on the way.
  GameSeconds(1.0f);
  EXPECT_EQ(Label(gc.Interface.TimerText), "00:39");
  EXPECT_EQ(gc.Interface.TimerText->color(), Color::red);
}

TEST_F(LevelControllerTest, TimerTextHasTwoDigitsAndASignedNegativePart) {
  EXPECT_EQ(Kivo_GameController::FormatTime(2, 0), "02:00");
  EXPECT_EQ(Kivo_GameController::FormatTime(0, 9), "00:09");
  // Two digits are a minimum, so 125 minutes keep all three. A minus sign comes on top of the two
  // digits, which gives -01 where printf's %02d would give -1; a survival clock can reach that
  // value.
  EXPECT_EQ(Kivo_GameController::FormatTime(125, 59), "125:59");
  EXPECT_EQ(Kivo_GameController::FormatTime(0, -1), "00:-01");
}

// --- survival -----------------------------------------------------------------------------------

TEST_F(LevelControllerTest, SurvivingTheClockCompletesTheSurvivalLevel) {
  // The survival level has its own recipe, apart from the levels list. Rider index 1 is rider 2.
  survival = LevelRecipe().Timer(0, 5).Rewards({test::CoinsLine(40)}).Rider(1);
  manager().SessionStartScene = Scenes::MainMenu;
  // Entered from the menu, the manager's mode decides that the survival level is played.
  // CurrentLevel 2 has no say in it, and all the regular levels are destroyed.
  manager().CurrentGameMode = GameMode::SurvivalMode;
  manager().CurrentLevel = 2;
  PlayerStats::SetCoinGain(500);  // a regular race's gain never tops up survival rewards
  Kivo_GameController& gc = Build();
  EXPECT_TRUE(gc.IsSurvivalMode());
  EXPECT_FALSE(gc.EnableReason);
  EXPECT_FALSE(gc.Interface.ObjectiveText->transform()->parent()->gameObject()->activeSelf());
  // The survival level's own rider, at its start, in its race.
  EXPECT_EQ(gc.MainPlayer.Get(), Rider(2));
  EXPECT_EQ(Rider(2)->transform()->position(), builtSurvival.spawn->position());
  EXPECT_EQ(builtSurvival.race->player.Get(), BikeOf(2));
  std::vector<Ref<GameObject>> roots;
  for (const auto& level : built) roots.emplace_back(level.root);
  const Ref<GameObject> survivalSpawnHolder(builtSurvival.spawnHolder);
  Frames(1, 0.02f);
  for (const Ref<GameObject>& root : roots) EXPECT_FALSE(root);
  EXPECT_TRUE(builtSurvival.root->activeInHierarchy());
  EXPECT_TRUE(survivalSpawnHolder) << "no spawn holder goes in survival mode";

  // The first tick has left 4 of the 5 seconds, so four more reach 0. In survival that completes
  // an objective instead of losing the level: the only one goes from 1 to 0 and the 40 coins are
  // paid at once.
  GameSeconds(4.0f);
  EXPECT_EQ(Label(gc.Interface.TimerText), "00:00");
  EXPECT_EQ(manager().Objectives, 0);
  EXPECT_EQ(SaveData::Instance->Coins, 40);
  GameSeconds(gc.GameWinDelay + 1.05f);
  EXPECT_TRUE(Shown(gc.Interface.LevelComplete));
  GameSeconds(1.0f);
  EXPECT_TRUE(Shown(gc.Interface.RewardsPanel));
  const std::vector<std::string> requests = test::AdsRequests();
  // Requested would be satisfied by a single entry. The requests are counted because survival mode
  // asks for this ad twice.
  EXPECT_EQ(std::count(requests.begin(), requests.end(), "ShowAds LevelComplete"), 2);
}

TEST_F(LevelControllerTest, ASurvivalLevelWithObjectivesLeftStopsTheClockBelowZero) {
  survival = LevelRecipe().Objectives(2).Timer(0, 3);
  // With a direct start the controller's own ModeType is used and copied to the manager.
  manager().SessionStartScene = Scenes::GamePlay;  // started directly, in the scene's own mode
  author = [](Kivo_GameController& gc) { gc.ModeType = GameMode::SurvivalMode; };
  Kivo_GameController& gc = Build();
  EXPECT_EQ(manager().CurrentGameMode, GameMode::SurvivalMode);
  EXPECT_EQ(Rider(1)->transform()->position(), builtSurvival.spawn->position());
  // Of 3 seconds the first tick leaves 2, and two more seconds reach 0. That completes one of the
  // two objectives, so the level is neither won nor lost and the clock runs on.
  Frames(1, 0.02f);
  GameSeconds(2.0f);
  EXPECT_EQ(Label(gc.Interface.TimerText), "00:00");
  EXPECT_EQ(manager().Objectives, 1);
  GameSeconds(1.0f);
  EXPECT_EQ(Label(gc.Interface.TimerText), "00:-01");
  // One tick below zero the clock stops for good. Three more seconds change nothing, and LevelTime
  // stays at -1.
  GameSeconds(3.0f);
  EXPECT_EQ(Label(gc.Interface.TimerText), "00:-01");
  EXPECT_EQ(gc.LevelTime, -1);
}

TEST_F(LevelControllerTest, SurvivalBriefingPausesTheGame) {
  survival = LevelRecipe();
  manager().CurrentGameMode = GameMode::SurvivalMode;
  manager().SessionStartScene = Scenes::MainMenu;
  // Survival has a briefing switch of its own; EnableBriefing is not touched here.
  author = [](Kivo_GameController& gc) { gc.EnableSurvivalBriefing = true; };
  Kivo_GameController& gc = Build();
  EXPECT_TRUE(Shown(gc.Interface.LevelBrief));
  EXPECT_EQ(Label(gc.Interface.BriefingText), "Brief of Survival");
  EXPECT_EQ(Time::timeScale(), 0.01f);
}

// --- outcome ------------------------------------------------------------------------------------

TEST_F(LevelControllerTest, ALossPaysNothingSavesNothingAndShowsItsReason) {
  levels[0] = LevelRecipe().Rewards({test::CoinsLine(100)});
  withSound = true;
  author = [](Kivo_GameController& gc) { gc.EnableReason = true; };
  Kivo_GameController& gc = Build();
  Frames(1);
  // The file is read after the first frame, so that whatever starting the level may write is
  // already in it.
  const std::string before = SaveFileText();
  SaveData::Instance->Coins = 7;  // in memory only: a loss must not write it

  manager().GameLoose(1);
  EXPECT_EQ(test::LastEffect(), "Lost");
  EXPECT_EQ(Label(gc.Interface.ReasonText), "You crashed");
  EXPECT_TRUE(Shown(gc.Interface.ReasonPanel));
  // Long enough to pass the failed screen, its event and the ad that follows. The level does
  // define a reward, so the closed rewards panel shows that a loss skips it.
  GameSeconds(gc.GameLooseDelay + 1.6f);
  EXPECT_TRUE(Shown(gc.Interface.LevelFailed));
  EXPECT_FALSE(Shown(gc.Interface.RewardsPanel));
  EXPECT_TRUE(Requested("LevelFailedEvent 1"));
  EXPECT_TRUE(Requested("ShowAds LevelFailed"));
  EXPECT_EQ(SaveData::Instance->Coins, 7);
  EXPECT_EQ(SaveData::Instance->Level, 1);
  EXPECT_EQ(SaveFileText(), before);

  manager().GameLoose(0);
  // Exactly one message means that the second call was refused and that the first one did not set
  // it off.
  EXPECT_EQ(Log::CountContaining("Game loose is being called multiple times !"), 1u);
  gc.EnableReason = true;
  // An index without a text is reported in the log instead of being looked up.
  gc.CheckLevelStatus(5);
  EXPECT_TRUE(Log::Contains("Game over reason for index 5 does not exist !"));
}

TEST_F(LevelControllerTest, ReplayingAnOlderLevelUnlocksNothing) {
  manager().SessionStartScene = Scenes::LevelSelection;
  manager().CurrentLevel = 3;
  Build();
  SaveData::Instance->Level = 5;
  manager().ObjectiveComplete();
  // Winning level 3 would unlock level 4. The save already stands at 5, and an unlock must never
  // lower it.
  EXPECT_EQ(SaveData::Instance->Level, 5);
  EXPECT_NE(SaveFileText().find("\"Level\": 5"), std::string::npos) << "saved in every case";
}

TEST_F(LevelControllerTest, TheLastLevelShowsGameCompleteAndNextReturnsToThePreviousScene) {
  // With three playable levels, level 3 is the last one. Winning it opens GameComplete in place of
  // LevelComplete, and there is no level 4 to move on to.
  KivoSettings::Instance().PlayableLevels = 3;
  manager().SessionStartScene = Scenes::LevelSelection;
  manager().CurrentLevel = 3;
  Kivo_GameController& gc = Build();
  manager().ObjectiveComplete();
  GameSeconds(gc.GameWinDelay + 0.05f);
  EXPECT_TRUE(Shown(gc.Interface.GameComplete));
  EXPECT_FALSE(Shown(gc.Interface.LevelComplete));

  gc.LoadNextLevel();
  EXPECT_EQ(manager().CurrentLevel, 3);
  // The field already reads LoadingScreen, yet the scene that opens is LevelSelection. The old
  // value therefore has to be used as the target before it is overwritten.
  EXPECT_EQ(manager().SessionStartScene, Scenes::LoadingScreen);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "LevelSelection");
}

TEST_F(LevelControllerTest, NextDuringTheWinDelayCancelsTheResultSequence) {
  Kivo_GameController& gc = Build();
  manager().ObjectiveComplete();
  // Half the delay leaves the win recorded but the result sequence still waiting. Leaving now has
  // to stop it, or its screen, event and ad would turn up while the scene is changing.
  GameSeconds(gc.GameWinDelay / 2);
  gc.LoadNextLevel();
  gc.LoadPreviousLevel();  // a second press is ignored
  // The first press moved on from level 1 to 2. Had the second one counted, the level would have
  // changed again.
  EXPECT_EQ(manager().CurrentLevel, 2);
  EXPECT_FALSE(Shown(gc.Interface.LevelComplete));
  EXPECT_FALSE(Requested("LevelCompletedEvent 1"));
  EXPECT_FALSE(Requested("ShowAds LevelComplete"));
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "GamePlay");
  EXPECT_EQ(NativeServices::Headless()->reviewRequests(), 0);
}

TEST_F(LevelControllerTest, LeavingGoesThroughTheLoadingScreenWhenAsked) {
  author = [](Kivo_GameController& gc) { gc.EnableLoadingScreen = true; };
  Kivo_GameController& gc = Build();
  gc.LoadCurrentLevel();
  // The real target is kept in the manager, since the scene that opens first is the loading
  // screen. Replaying leaves CurrentLevel as it was.
  EXPECT_EQ(manager().NextSceneToLoad, Scenes::GamePlay);
  EXPECT_EQ(manager().CurrentLevel, 1);
  Frames(1);
  EXPECT_EQ(SceneManager::GetActiveScene().name, "LoadingScreen");
}

TEST_F(LevelControllerTest, TheReviewPromptFollowsTheRateCounter) {
  struct Case {
    int rateCounter;
    int level;
    bool won;
    bool asked;
  };
  // Level 1 asks for a review in both settings, and so does each level divisible by RateCounter:
  // 3, 6 and 9 for a counter of 3. A win or a loss makes no difference. A counter of 0 leaves
  // level 1 only and must not be used as a divisor.
  const Case cases[] = {
      {3, 1, true, true},  {3, 2, true, false}, {3, 3, true, true},  {3, 4, false, false}, {3, 6, false, true},
      {3, 9, true, true},  {0, 1, false, true}, {0, 3, true, false}, {0, 6, true, false},
  };
  // Nine levels are needed so that the row for level 9 has a level to play.
  levels.assign(9, LevelRecipe{});
  for (const Case& c : cases) {
    SCOPED_TRACE("RateCounter " + std::to_string(c.rateCounter) + ", level " + std::to_string(c.level));
    RestartEngine();
    manager().SessionStartScene = Scenes::LevelSelection;
    manager().CurrentLevel = c.level;
    author = [&](Kivo_GameController& gc) { gc.RateCounter = c.rateCounter; };
    Kivo_GameController& gc = Build();
    if (c.won) manager().ObjectiveComplete();
    else manager().GameLoose(0);
    GameSeconds(gc.GameWinDelay + 1.0f + 0.6f);
    EXPECT_EQ(NativeServices::Headless()->reviewRequests(), c.asked ? 1 : 0);
    // The slowed time is the last step of the result sequence. Seeing it proves that a count of 0
    // means no prompt, not a check made too early.
    EXPECT_EQ(Time::timeScale(), 0.01f);
  }
}

// --- rewards ------------------------------------------------------------------------------------

TEST_F(LevelControllerTest, TheRaceCoinGainTopsUpEveryRewardLineTruncated) {
  levels[0] = LevelRecipe().Rewards({test::CoinsLine(100), test::CoinsLine(10)});
  levels[0].rewards[1].RewardType = CurrencyTypes::Other;
  // The fraction is cut off, not rounded: 57 is added to each line, so 100 becomes 157 and 10
  // becomes 67. The balance takes only the coin line, 3 + 157 = 160.
  PlayerStats::SetCoinGain(57.9f);
  Kivo_GameController& gc = Build();
  SaveData::Instance->Coins = 3;
  manager().ObjectiveComplete();
  EXPECT_EQ(Label(gc.Interface.RewardsText[0]), "157");
  EXPECT_EQ(Label(gc.Interface.RewardsText[1]), "67");
  EXPECT_EQ(SaveData::Instance->Coins, 160) << "only coin lines reach the balance";
  EXPECT_TRUE(Log::Contains("Reward # 1-> 67 Other"));
}

TEST_F(LevelControllerTest, RewardsPayByTheShareOfTheTimeLimitLeft) {
  // 100 s limit: 70 s or more left pays 300, 40…69 s pays 200, less pays 50.
  RewardData line;
  // The ranges overlap on purpose. At 70 percent both the first and the third match and 300 is
  // paid, so the wide range in front serves as a fallback and does not end the search.
  line.RewardConditions = {RewardInfo{{0, 100}, 50}, RewardInfo{{40, 69}, 200}, RewardInfo{{70, 100}, 300}};
  levels[0] = LevelRecipe().Timer(1, 40).Rewards({line});
  PlayerStats::SetCoinGain(0);
  struct Case {
    float secondsRidden;
    int paid;
  };
  // The first tick comes at once: after 29.5 s of riding 70 s are left.
  for (const Case c : {Case{0.5f, 300}, Case{29.5f, 300}, Case{30.5f, 200}, Case{59.5f, 200}, Case{60.5f, 50}}) {
    // Both ends of a range belong to it: 29.5 s leave 70 and pay 300, 30.5 s leave 69 and pay 200,
    // 59.5 s leave 40 and still pay 200, and 60.5 s leave 39 and fall back to 50.
    SCOPED_TRACE("after " + std::to_string(c.secondsRidden) + " s");
    RestartEngine();
    // Saved coins would otherwise carry over, and the balance checked below has to hold this
    // pass's payment alone.
    Kivo_SaveSystem::DeleteProgress();
    Kivo_GameController& gc = Build();
    GameSeconds(c.secondsRidden);
    manager().ObjectiveComplete();
    EXPECT_EQ(gc.Rewardamount, c.paid);
    EXPECT_NEAR(gc.TimePerct, static_cast<float>(gc.LevelTime), 1e-4f) << "a 100 s limit: seconds are percent";
    EXPECT_EQ(SaveData::Instance->Coins, c.paid);
  }
}

TEST_F(LevelControllerTest, TimePercentageIsAFractionOfTheLimitWithinNoughtAndAHundred) {
  Kivo_GameController& gc = Build();
  LevelData level;
  level.Minutes = 2;  // 120 s
  struct Case {
    int left;
    float percent;
  };
  // 90 of 120 s is 75 percent, and 1 s has to give 0.83, which whole-number division would turn
  // into 0. Values outside the limit are clamped: -1 is where a survival clock stops, and
  // IncreaseTime can lift the clock above its limit.
  for (const Case c : {Case{120, 100}, Case{90, 75}, Case{1, 100.0f / 120}, Case{0, 0}, Case{-1, 0}, Case{150, 100}}) {
    gc.LevelTime = c.left;
    EXPECT_NEAR(gc.TimePercentage(level), c.percent, 1e-4f) << c.left << " s left";
  }
  // Without a limit the result is 0, so there is no division by zero.
  EXPECT_EQ(gc.TimePercentage(LevelData{}), 0) << "no time limit";
}

TEST_F(LevelControllerTest, NoMatchingConditionKeepsThePreviousReward) {
  RewardData narrow;
  narrow.RewardConditions = {RewardInfo{{90, 100}, 80}};
  levels[0] = LevelRecipe().Timer(1, 40).Rewards({test::CoinsLine(25), narrow});
  PlayerStats::SetCoinGain(0);
  Kivo_GameController& gc = Build();
  GameSeconds(20.5f);  // 79 % left: the second line matches nothing
  manager().ObjectiveComplete();
  EXPECT_EQ(Label(gc.Interface.RewardsText[1]), "25");
  // The second line has no match and pays the 25 left over from the first, so the balance is 25 +
  // 25 = 50. The order of the reward lines therefore matters.
  EXPECT_EQ(SaveData::Instance->Coins, 50);
}

// --- buttons ------------------------------------------------------------------------------------

TEST_F(LevelControllerTest, PauseResumeAndSettingsMoveTheStateTimeScaleMusicAndBanner) {
  withSound = true;
  Kivo_GameController& gc = Build();
  Frames(1);
  AudioSource* music = Kivo_SFXController::Instance()->BGAudioSource;
  ASSERT_TRUE(music->isPlaying()) << "the menu music loop plays in the level";

  // Pausing changes six things together: screen, state, time scale, music, ad and banner. The
  // banner is requested under the MainMenu placement, not under PauseScreen.
  gc.PauseGame();
  EXPECT_TRUE(Shown(gc.Interface.PauseScreen));
  EXPECT_EQ(manager().CurrentGameState, GameState::GamePaused);
  EXPECT_EQ(Time::timeScale(), 0.01f);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(Requested("ShowAds PauseScreen"));
  EXPECT_TRUE(Requested("ShowBanner MainMenu"));

  gc.ResumeGame();
  EXPECT_FALSE(Shown(gc.Interface.PauseScreen));
  EXPECT_EQ(manager().CurrentGameState, GameState::GameResumed);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_TRUE(music->isPlaying());
  // The banner request from the pause is still in the list, so only the last entry shows that the
  // banner was taken down again.
  EXPECT_EQ(test::AdsRequests().back(), "HideBanner");

  gc.OpenSettings();
  EXPECT_TRUE(Shown(gc.Interface.SettingsScreen));
  EXPECT_EQ(Time::timeScale(), 0.01f);
  // Closing the settings resumes play in the same way as ResumeGame, with time back at 1 and the
  // state at GameResumed.
  gc.CloseSettings();
  EXPECT_FALSE(Shown(gc.Interface.SettingsScreen));
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_EQ(manager().CurrentGameState, GameState::GameResumed);

  // Without a placement, pausing reports the gap in the log. The kit's logs are switched on before
  // the message is looked for.
  gc.pausePlacement.reset();
  SharedUtils::EnableLogs = true;
  gc.PauseGame();
  EXPECT_TRUE(Log::Contains("KivoKit: Placement not defined for PauseScreen in KivoSettings !"));
}

}  // namespace
}  // namespace mtb
