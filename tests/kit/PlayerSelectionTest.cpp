/*
 * Checks the rider selection screen from its start-up to the scene change that leaves it. Each
 * test may first write a save and adjust `riders`, the settings or `author`; Build() then wakes
 * the screen over them, and the test steps through riders and presses buttons. Results are read
 * from several places: the widgets, the live save record, the save file and the recorded
 * dialogues, sounds and log. Tests that loop over cases restart the engine first, so one case's
 * state does not reach the next.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "KitFixtures.h"
#include "kit/GameManager.h"
#include "support/AdsRequests.h"
#include "kit/KivoSettings.h"
#include "kit/Kivo_PlayerSelection.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/sdk/NativeServices.h"
#include "platform/storage/FileIO.h"
#include "platform/ui/EventSystem.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

using Rider = Kivo_PlayerSelection::PlayerAttributes;

// The three attributes are percentages as far as the bars are concerned: 80, 50 and 20 show as
// fills of 0.8, 0.5 and 0.2. Price and level default to 0 for purchase types that do not use them.
Rider MakeRider(std::string name, ItemPurchaseTypes type, int price = 0, int level = 0) {
  Rider rider;
  rider.PlayerName = std::move(name);
  rider.PlayerInfo = "How to get " + rider.PlayerName;
  rider.Attributes = {80, 50, 20};
  rider.PurchaseType = type;
  rider.VirtualItemPrice = price;
  rider.LevelRequired = level;
  return rider;
}

// Order matters for users of this fixture: Saved() and changes to `riders`, `author` or the
// settings come before Build(), because the screen reads them while it starts.
class PlayerSelectionTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    test::RegisterStubScenes();
  }
  // A save record written before the screen opens.
  void Saved(int level, int coins, std::vector<PlayerData> riders) {
    // Goes through the real save call, so the file carries a valid digest and the screen loads it
    // instead of resetting it. An empty rider list stands for a save that knows no riders yet.
    SaveData::Instance = std::make_shared<SaveData>();
    SaveData::Instance->Level = level;
    SaveData::Instance->Coins = coins;
    SaveData::Instance->PlayersData = std::move(riders);
    ASSERT_TRUE(Kivo_SaveSystem::SaveProgress());
    SaveData::Instance.reset();  // the screen's start-up loads it, as at a game start
  }
  Kivo_PlayerSelection& Build() {
    // Holds back the screen's start-up until its fields are filled. The batch ends as this
    // function returns, so callers can check the started screen at once, without running a frame.
    BuildBatch batch;
    test::AddSoundController();
    Transform* ui = test::AddCanvas()->transform();
    Kivo_PlayerSelection::Selection_UI face;
    face.PlayerName = test::AddText(ui, "PlayerName");
    face.PlayerInfoObject = test::AddPanel(ui, "PlayerInfo");
    face.PlayerInfoText = test::AddText(face.PlayerInfoObject->transform(), "PlayerInfoText");
    face.CoinsAmount = test::AddText(ui, "Coins");
    face.PurchaseButton_Virtual = test::AddButton(ui, "Buy");
    face.PurchaseAmount_Virtual = test::AddText(face.PurchaseButton_Virtual->transform(), "Price");
    // Three bars to match the three attributes MakeRider gives; the screen fills them only when
    // the two counts agree.
    for (int i = 0; i < 3; ++i) face.AtrributeFillBars.push_back(test::AddPanel(ui, "Bar " + std::to_string(i))->AddComponent<Image>());
    face.PlayLevel = test::AddButton(ui, "Play");
    face.NextPlayer = test::AddButton(ui, "Next");
    face.PreviousPlayer = test::AddButton(ui, "Previous");

    auto* screen = GameObject::Create("PlayerSelection")->AddComponent<Kivo_PlayerSelection>();
    screen->SelectionUI = face;
    // Works on a copy, so the stage object is attached to the screen's entry and `riders` keeps no
    // pointer into a scene that a later RestartEngine() ends.
    for (Rider rider : riders) {
      rider.PlayerObject = GameObject::Create("Stage " + rider.PlayerName);
      screen->Players.push_back(rider);
    }
    screen->PreviousScene = Scenes::LevelSelection;
    screen->NextScene = Scenes::GamePlay;
    if (author) author(*screen);
    selection = screen;
    return *screen;
  }
  // Reads the file itself, not SaveData::Instance, so a change that was made in memory but not
  // saved shows up as a difference. A missing file gives an empty list.
  std::vector<PlayerData> SavedRiders() const {
    auto text = FileIO::Read(Kivo_SaveSystem::GetSavePath());
    std::vector<PlayerData> riders;
    if (!text) return riders;
    const nlohmann::json file = nlohmann::json::parse(*text);
    for (const auto& entry : file["PlayersData"]) riders.emplace_back(entry["isUnlocked"].get<bool>());
    return riders;
  }
  bool Interactable(const Ref<Button>& button) const { return button->IsInteractable(); }
  bool Shown(GameObject* object) const { return object->activeInHierarchy(); }
  // Needs at least one open dialogue, since back() on an empty list is undefined; check the count
  // first.
  NativeDialogue FrontDialogue() const { return NativeServices::OpenDialogues().back(); }

  // One rider for each way of unlocking: free, at level 4, and for 500 coins. Tests rely on this
  // order, reaching Bo with one SelectNext() and Cy with two.
  std::vector<Rider> riders = {MakeRider("Ava", ItemPurchaseTypes::None), MakeRider("Bo", ItemPurchaseTypes::LevelBased, 0, 4),
                               MakeRider("Cy", ItemPurchaseTypes::VirtualItem, 500)};
  std::function<void(Kivo_PlayerSelection&)> author;
  Kivo_PlayerSelection* selection = nullptr;
};

TEST_F(PlayerSelectionTest, TheFirstStartUnlocksOnlyTheFirstRiderAndSaves) {
  Kivo_PlayerSelection& screen = Build();
  // No save exists here, so these entries come from the screen's own start-up.
  const std::vector<PlayerData> expected = {PlayerData(true), PlayerData(false), PlayerData(false)};
  EXPECT_EQ(SaveData::Instance->PlayersData, expected);
  EXPECT_EQ(SavedRiders(), expected);
  EXPECT_EQ(KivoSettings::GetTotalPlayers(), 3);

  // The screen opens on rider 0, shown with its name and bars, playable.
  EXPECT_EQ(screen.currentPlayer, 0);
  EXPECT_EQ(screen.SelectionUI.PlayerName->text(), "Ava");
  EXPECT_TRUE(Shown(screen.Players[0].PlayerObject));
  EXPECT_FALSE(Shown(screen.Players[1].PlayerObject));
  EXPECT_FLOAT_EQ(screen.SelectionUI.AtrributeFillBars[0]->fillAmount(), 0.8f);
  EXPECT_FLOAT_EQ(screen.SelectionUI.AtrributeFillBars[2]->fillAmount(), 0.2f);
  EXPECT_TRUE(Interactable(screen.SelectionUI.PlayLevel));
  EXPECT_FALSE(Shown(screen.SelectionUI.PlayerInfoObject));
  EXPECT_FALSE(Shown(screen.SelectionUI.PurchaseButton_Virtual->gameObject()));
  EXPECT_FALSE(Interactable(screen.SelectionUI.PreviousPlayer));
  EXPECT_TRUE(Interactable(screen.SelectionUI.NextPlayer));
  EXPECT_EQ(screen.SelectionUI.CoinsAmount->text(), "0");

  Frames(1);
  EXPECT_EQ(test::AdsRequests(), (std::vector<std::string>{"ShowAds PlayerSelection", "SceneLoadEvent PlayerSelection"}));
}

TEST_F(PlayerSelectionTest, RidersAddedSinceTheSaveAreAppendedLockedAndOthersKept) {
  struct Case {
    std::vector<PlayerData> saved;
    std::vector<PlayerData> after;
  };
  // Four riders against saves of two and five. The short save gains two locked entries, and its
  // first rider stays locked although a first start would unlock it. The long save keeps all five
  // entries, so a surplus is not trimmed.
  riders.push_back(MakeRider("Di", ItemPurchaseTypes::VirtualItem, 900));
  const Case cases[] = {
      {{PlayerData(false), PlayerData(true)}, {PlayerData(false), PlayerData(true), PlayerData(false), PlayerData(false)}},
      {std::vector<PlayerData>(5, PlayerData(true)), std::vector<PlayerData>(5, PlayerData(true))},
  };
  for (const Case& c : cases) {
    RestartEngine();
    Saved(1, 0, c.saved);
    Build();
    EXPECT_EQ(SaveData::Instance->PlayersData, c.after);
    EXPECT_EQ(SavedRiders(), c.after);
  }
}

TEST_F(PlayerSelectionTest, ALevelBasedRiderUnlocksWhenProgressReachesItsLevel) {
  // The two sides of Bo's limit of 4: level 3 falls one short, level 4 is just enough.
  for (const int level : {3, 4}) {
    SCOPED_TRACE("saved level " + std::to_string(level));
    RestartEngine();
    Saved(level, 0, {});
    Kivo_PlayerSelection& screen = Build();
    screen.SelectNext();
    EXPECT_EQ(screen.SelectionUI.PlayerName->text(), "Bo");
    EXPECT_EQ(screen.IsPlayerUnlocked(), level >= 4);
    EXPECT_EQ(Interactable(screen.SelectionUI.PlayLevel), level >= 4);
    EXPECT_EQ(Shown(screen.SelectionUI.PlayerInfoObject), level < 4);
    EXPECT_FALSE(Shown(screen.SelectionUI.PurchaseButton_Virtual->gameObject())) << "progress cannot be bought";
    if (level < 4) {
      EXPECT_EQ(screen.SelectionUI.PlayerInfoText->text(), "How to get Bo");
    }
  }
}

TEST_F(PlayerSelectionTest, BuyingARiderNeedsItsWholePrice) {
  struct Case {
    int coins;
    bool bought;
    int coinsAfter;
    const char* title;
    const char* message;
  };
  // The two sides of the price: 499 coins are one short and stay untouched, while 500 buy Cy and
  // leave 0.
  const Case cases[] = {
      {499, false, 499, "Purchase Failed", " You need 500 coins to buy this item."},
      {500, true, 0, "Player Unlocked", " You have unlocked Cy."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.coins) + " coins");
    RestartEngine();
    Saved(1, c.coins, {});
    Kivo_PlayerSelection& screen = Build();
    screen.SelectNext();
    screen.SelectNext();
    Button* buy = screen.SelectionUI.PurchaseButton_Virtual;
    ASSERT_TRUE(Shown(buy->gameObject()));
    EXPECT_EQ(screen.SelectionUI.PurchaseAmount_Virtual->text(), "500");
    EXPECT_FALSE(Interactable(screen.SelectionUI.PlayLevel));
    EXPECT_FALSE(Interactable(screen.SelectionUI.NextPlayer)) << "the last rider";

    // Pressed through the event system, so the listener the screen attached to the button is
    // tested along with the purchase.
    ASSERT_TRUE(EventSystem::Press(buy->gameObject()));
    ASSERT_EQ(NativeServices::OpenDialogues().size(), 1u);
    EXPECT_EQ(FrontDialogue().title, c.title);
    EXPECT_EQ(FrontDialogue().message, c.message);
    EXPECT_EQ(FrontDialogue().buttons, std::vector<std::string>{"Ok"});
    EXPECT_EQ(SaveData::Instance->Coins, c.coinsAfter);
    EXPECT_EQ(screen.SelectionUI.CoinsAmount->text(), std::to_string(c.coinsAfter));
    EXPECT_EQ(SavedRiders()[2].isUnlocked, c.bought) << "saved either way";
    EXPECT_EQ(Interactable(screen.SelectionUI.PlayLevel), c.bought);
    EXPECT_EQ(Shown(buy->gameObject()), !c.bought);
    // A completed purchase plays its own effect last; a refused one leaves the plain button sound
    // as the last.
    EXPECT_EQ(test::LastEffect(), c.bought ? "Bought" : "Button");
    EXPECT_TRUE(NativeServices::AnswerDialogue("Ok"));
  }
}

TEST_F(PlayerSelectionTest, VisitingALockedRiderOftenStillChargesOncePerPress) {
  Saved(1, 1200, {});
  Kivo_PlayerSelection& screen = Build();
  // Each round passes Bo to Cy and returns to Ava, so with the steps after the loop Cy is shown
  // four times.
  for (int visit = 0; visit < 3; ++visit) {
    screen.SelectNext();
    screen.SelectNext();
    screen.SelectPrevious();
    screen.SelectPrevious();
  }
  screen.SelectNext();
  screen.SelectNext();
  // A listener added at each visit would make this 4. The 1200 coins would cover two purchases, so
  // a double charge would leave 200 where one charge leaves 700.
  EXPECT_EQ(screen.SelectionUI.PurchaseButton_Virtual->onClick().listenerCount(), 1u);
  EventSystem::Press(screen.SelectionUI.PurchaseButton_Virtual->gameObject());
  EXPECT_EQ(SaveData::Instance->Coins, 700);
  EXPECT_EQ(NativeServices::OpenDialogues().size(), 1u);
}

TEST_F(PlayerSelectionTest, WithOneRiderBothArrowsAreOffAndTheyIgnorePresses) {
  riders.resize(1);
  Kivo_PlayerSelection& screen = Build();
  EXPECT_FALSE(Interactable(screen.SelectionUI.PreviousPlayer));
  EXPECT_FALSE(Interactable(screen.SelectionUI.NextPlayer));
  // Called directly, which bypasses the disabled buttons, so the methods themselves must stay
  // within the list.
  screen.SelectNext();
  screen.SelectPrevious();
  EXPECT_EQ(screen.currentPlayer, 0);
}

TEST_F(PlayerSelectionTest, WithoutRiderLockingEveryRiderKeepsThePlayButtonAsAuthored) {
  // Set before Build() so the screen starts with locking off. Cy, reached by two steps, costs 500
  // and the new save holds 0 coins, yet Play stays usable and no price is offered.
  KivoSettings::Instance().LockPlayers = false;
  Kivo_PlayerSelection& screen = Build();
  screen.SelectNext();
  screen.SelectNext();
  EXPECT_TRUE(Interactable(screen.SelectionUI.PlayLevel));
  EXPECT_FALSE(Shown(screen.SelectionUI.PurchaseButton_Virtual->gameObject()));
}

TEST_F(PlayerSelectionTest, PlayCarriesTheChosenRiderToTheGameplayScene) {
  struct Case {
    bool loadingScreen;
    const char* scene;
  };
  for (const Case c : {Case{false, "GamePlay"}, Case{true, "LoadingScreen"}}) {
    SCOPED_TRACE(c.scene);
    RestartEngine();
    // Captures the loop's case by reference, which holds because Build() calls it within the same
    // iteration.
    author = [&](Kivo_PlayerSelection& s) { s.EnableLoadingScreen = c.loadingScreen; };
    Kivo_PlayerSelection& screen = Build();
    screen.SelectNext();
    screen.NextButton();
    // Makes the ignored second press visible: if it counted, the chosen rider would be Cy, number
    // 3. CurrentPlayer counts from 1, so Bo at index 1 is stored as 2.
    screen.SelectNext();
    screen.NextButton();  // ignored: the scene change has started
    GameManager& manager = GameManager::Instance();
    EXPECT_EQ(manager.CurrentPlayer, 2);
    EXPECT_EQ(manager.SessionStartScene, Scenes::PlayerSelection);
    // With a loading screen the active scene is only a stop on the way, so the real destination
    // has to be kept in the manager.
    if (c.loadingScreen) {
      EXPECT_EQ(manager.NextSceneToLoad, Scenes::GamePlay);
    }
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, c.scene);
  }
}

TEST_F(PlayerSelectionTest, BackGoesToTheMainMenuInSurvivalMode) {
  struct Case {
    GameMode mode;
    const char* scene;
  };
  for (const Case c : {Case{GameMode::LevelMode, "LevelSelection"}, Case{GameMode::SurvivalMode, "MainMenu"}}) {
    RestartEngine();
    // Set after the restart and before Build(), so it holds for this run's screen. Level mode
    // returns to the authored PreviousScene; survival goes to the main menu whatever was authored.
    GameManager::Instance().CurrentGameMode = c.mode;
    author = [](Kivo_PlayerSelection& s) { s.EnableLoadingScreen = true; };  // never for going back
    Kivo_PlayerSelection& screen = Build();
    screen.BackButton();
    screen.NextButton();
    Frames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, c.scene);
    // An accepted play press would have stored PlayerSelection here, as the test for Play shows,
    // so GamePlay means the press after Back had no effect.
    EXPECT_EQ(GameManager::Instance().SessionStartScene, Scenes::GamePlay) << "play was ignored";
  }
}

TEST_F(PlayerSelectionTest, MismatchedBarsAndAMissingPlacementAreLogged) {
  // Two values for three bars. Bo is at index 1, and the log message counts from 1, hence "Player
  // # 2".
  riders[1].Attributes = {10, 20};
  KivoSettings::Instance().AdPlacement.clear();
  KivoSettings::Instance().EnableLogs = true;  // copied to the shared utilities with the game manager
  Kivo_PlayerSelection& screen = Build();
  EXPECT_TRUE(Log::Contains("KivoKit: Placement not defined for PlayerSelection in KivoSettings !"));
  screen.SelectNext();
  EXPECT_TRUE(Log::Contains("Quanitity of UI attribute fillbars and Player # 2 atrributes do not match !"));
  // This is still Ava's 80; had Bo's values been applied, the first bar would read 0.1.
  EXPECT_FLOAT_EQ(screen.SelectionUI.AtrributeFillBars[0]->fillAmount(), 0.8f) << "bars left as they were";
  EXPECT_EQ(screen.SelectionUI.PlayerName->text(), "Bo") << "the rest of the refresh goes on";
}

}  // namespace
}  // namespace mtb
