/*
 * Checks the store from its closed start through prompt, confirmation and saving, using simulated
 * button presses and native dialogues. QueuePurchaseVirtualItem either opens a purchase prompt and
 * records the pending item, or opens a failure dialogue; answering the prompt leads to
 * ConfirmItemPurchase, which takes the coins and saves. The balance lives in SaveData and the
 * pending item in the store, so the tests compare both with the save file, the log and the newest
 * dialogue. Scene loads, the time scale and the demo's entry point are covered as well.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KitFixtures.h"
#include "kit/GameManager.h"
#include "kit/Kivo_Demo.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/Kivo_StoreManager.h"
#include "kit/SaveData.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/sdk/NativeServices.h"
#include "platform/storage/FileIO.h"
#include "platform/ui/EventSystem.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

using Item = Kivo_StoreManager::VirtualItem;

// Gives each test an initialised game with 100 coins, a builder for a wired store and short
// readers for dialogues and labels.
class StoreManagerTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The store reads the save the scene's controllers loaded.
    GameManager::Instance().InitializeGame();
    // The balance is set after initialisation, which loads the save. 100 equals the first item's
    // price, so a purchase tests the exact boundary, and it falls short of the second item's 250.
    SaveData::Instance->Coins = 100;
  }
  // A store with a 100-coin item, a 250-coin item and one priced in another currency.
  Kivo_StoreManager* BuildStore(const std::string& name = "Store") {
    // The batch spans the whole wiring, so the panel, texts and item list are filled before it
    // closes.
    BuildBatch batch;
    test::AddSoundController();
    Transform* canvas = test::AddCanvas(name + " Canvas")->transform();
    auto* store = GameObject::Create(name)->AddComponent<Kivo_StoreManager>();
    store->StorePanel = test::AddPanel(canvas, "StorePanel");
    store->Coins = test::AddText(store->StorePanel->transform(), "Coins", "?");
    const Item items[] = {{"100 Bullets", "A box of them", "onehundred_bullets", CurrencyTypes::Coins, 100, nullptr, nullptr},
                          {"Golden Helmet", "Shiny", "golden_helmet", CurrencyTypes::Coins, 250, nullptr, nullptr},
                          {"Gem Pack", "", "gems", CurrencyTypes::Other, 1, nullptr, nullptr}};
    // The items are taken by value because the table is constant and its button is still null; the
    // copy receives its button and then goes into the store.
    for (Item item : items) {
      Button* button = test::AddButton(store->StorePanel->transform(), item.Identifier);
      // The child names are part of the contract: the tests look labels up by "Name" and "Price",
      // so renaming one breaks Label.
      test::AddText(button->transform(), "Name");
      test::AddText(button->transform(), "Price");
      test::AddPanel(button->transform(), "Icon")->AddComponent<Image>();
      item.ItemButton = button;
      store->VirtualItems.push_back(item);
    }
    return store;
  }
  // Buttons are found by the item's position in VirtualItems, the same index that
  // QueuePurchaseVirtualItem takes.
  GameObject* ItemButton(Kivo_StoreManager& store, int i) { return store.VirtualItems[static_cast<size_t>(i)].ItemButton->gameObject(); }
  // Returns the newest open dialogue. At least one must be open, since back() on an empty list is
  // undefined.
  NativeDialogue Front() const { return NativeServices::OpenDialogues().back(); }
  // The child and its Text must exist; a wrong child name is dereferenced, not reported as a
  // failed expectation.
  std::string Label(GameObject* button, const char* child) const {
    return button->transform()->Find(child)->gameObject()->GetComponent<Text>()->text();
  }
};

TEST_F(StoreManagerTest, TheStoreStartsClosedWithItsItemsLabelledAndShowsTheBalanceLater) {
  Kivo_StoreManager* store = BuildStore();
  // No frame has run since the build, so registering the instance, closing the panel and labelling
  // the buttons are done by the time BuildStore returns. The balance text still holds its authored
  // "?" then.
  EXPECT_EQ(Kivo_StoreManager::Instance(), store);
  EXPECT_FALSE(store->StorePanel->activeSelf());
  EXPECT_EQ(Label(ItemButton(*store, 1), "Name"), "Golden Helmet");
  EXPECT_EQ(Label(ItemButton(*store, 1), "Price"), "250");
  EXPECT_EQ(store->Coins->text(), "?");
  Seconds(2.05f);
  EXPECT_EQ(store->Coins->text(), "100");
}

TEST_F(StoreManagerTest, BuyingWithExactlyThePriceLeavesNothingAndSaves) {
  Kivo_StoreManager* store = BuildStore();
  store->OpenStore(true);
  // The press goes through the event system, so it covers the button's wiring to its item as well
  // as the purchase itself.
  ASSERT_TRUE(EventSystem::Press(ItemButton(*store, 0)));
  EXPECT_EQ(Front().title, "Confirm your purchase");
  EXPECT_EQ(Front().message, "Do you want to buy 100 Bullets for 100 Coins?");
  EXPECT_EQ(Front().buttons, (std::vector<std::string>{"Purchase", "Cancel"}));
  EXPECT_EQ(SaveData::Instance->Coins, 100) << "nothing is taken before the confirmation";

  ASSERT_TRUE(NativeServices::AnswerDialogue("Purchase"));
  EXPECT_EQ(SaveData::Instance->Coins, 0);
  EXPECT_EQ(store->Coins->text(), "0");
  // Reading the file, not the record, proves that the new balance was written out. A missing file
  // becomes an empty string and fails the search.
  EXPECT_NE(FileIO::Read(Kivo_SaveSystem::GetSavePath()).value_or("").find("\"Coins\": 0"), std::string::npos);
  EXPECT_TRUE(Log::Contains("One Hundred Bullets"));
  EXPECT_EQ(test::LastEffect(), "Bought");
  EXPECT_EQ(Front().title, "Item Purchased");
  EXPECT_EQ(Front().message, "100 Bullets Added to Your Inventory !");
  EXPECT_EQ(Front().buttons, std::vector<std::string>{"Ok"});
  EXPECT_EQ(store->tempIdentifer, "onehundred_bullets") << "the pending item stays recorded";
}

TEST_F(StoreManagerTest, TooFewCoinsOrAnotherCurrencyFailsAndChangesNothing) {
  Kivo_StoreManager* store = BuildStore();
  // The file's text is captured before the attempts, so equality at the end means that no failed
  // purchase changed it. With no file, both reads give an empty string.
  const std::string saved = FileIO::Read(Kivo_SaveSystem::GetSavePath()).value_or("");
  struct Case {
    int item;
    const char* message;
  };
  // Item 1 fails because 100 is less than 250. Item 2 costs just 1, yet 100 coins do not help
  // because it is priced in the other currency.
  for (const Case c : {Case{1, " You don't have enough Coins."}, Case{2, " You don't have enough Other."}}) {
    store->QueuePurchaseVirtualItem(c.item);
    EXPECT_EQ(Front().title, "Purchase Failed");
    EXPECT_EQ(Front().message, c.message);
    EXPECT_TRUE(NativeServices::AnswerDialogue("Ok"));
  }
  // A refused purchase never becomes pending, so a later confirmation has nothing to act on.
  EXPECT_FALSE(store->tempIdentifer.has_value());
  EXPECT_EQ(SaveData::Instance->Coins, 100);
  EXPECT_EQ(FileIO::Read(Kivo_SaveSystem::GetSavePath()).value_or(""), saved);
}

TEST_F(StoreManagerTest, CancelClearsThePendingItemSoALatePurchaseDoesNothing) {
  Kivo_StoreManager* store = BuildStore();
  store->QueuePurchaseVirtualItem(0);
  store->ConfirmItemPurchase("Close");  // neither caption: the item stays pending
  EXPECT_EQ(store->tempIdentifer, "onehundred_bullets");
  ASSERT_TRUE(NativeServices::AnswerDialogue("Cancel"));
  EXPECT_FALSE(store->tempIdentifer.has_value());
  // 0 is also the first item's index, so tempID alone cannot say that nothing is pending; the
  // empty tempIdentifer does.
  EXPECT_EQ(store->tempID, 0);
  // This calls the handler directly, as an answer arriving after the cancel would, and the balance
  // must stay at 100.
  store->ConfirmItemPurchase("Purchase");
  EXPECT_EQ(SaveData::Instance->Coins, 100);
  EXPECT_FALSE(Log::Contains("One Hundred Bullets"));
}

TEST_F(StoreManagerTest, ASecondConfirmationCannotTakeTheBalanceBelowZero) {
  Kivo_StoreManager* store = BuildStore();
  store->QueuePurchaseVirtualItem(0);
  store->QueuePurchaseVirtualItem(0);  // two prompts before either is answered
  ASSERT_TRUE(NativeServices::AnswerDialogue("Purchase"));
  ASSERT_TRUE(NativeServices::AnswerDialogue("Ok"));
  // The first confirmation took the balance from 100 to 0. The remaining prompt was opened while
  // 100 was still there, so the price has to be compared again at this point: 0 is less than 100
  // and the purchase fails.
  ASSERT_TRUE(NativeServices::AnswerDialogue("Purchase"));
  EXPECT_EQ(SaveData::Instance->Coins, 0);
  EXPECT_EQ(Front().title, "Purchase Failed");
}

TEST_F(StoreManagerTest, ASecondStoreRemovesItselfAndTheFirstKeepsWorking) {
  // The scene names must be registered before LoadScene can use them.
  test::RegisterStubScenes();
  Kivo_StoreManager* first = BuildStore();
  SceneManager::LoadScene("MainMenu");
  Frames(2);
  ASSERT_EQ(Kivo_StoreManager::Instance(), first) << "kept across the scene load";
  BuildStore("Second Store");
  // The frame lets the second store finish removing itself before the search by name.
  Frames(1);
  EXPECT_EQ(Kivo_StoreManager::Instance(), first);
  EXPECT_EQ(GameObject::Find("Second Store"), nullptr);
  // A purchase through the surviving store shows that the newcomer's removal left the first
  // store's items and callbacks intact.
  first->QueuePurchaseVirtualItem(0);
  EXPECT_TRUE(NativeServices::AnswerDialogue("Purchase"));
  EXPECT_EQ(SaveData::Instance->Coins, 0);
}

TEST_F(StoreManagerTest, ClosingAlwaysRestoresThePlayTimeScale) {
  Kivo_StoreManager* store = BuildStore();
  Time::SetTimeScale(0.5f);
  store->OpenStore(false);
  EXPECT_TRUE(store->StorePanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.5f);
  // Closing sets the scale to 1 and does not bring back the earlier 0.5. Code that runs the game
  // at another scale has to set it again after the store closes.
  store->CloseStore();
  EXPECT_FALSE(store->StorePanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);
  store->OpenStore(true);
  // Opening with true slows time to 0.01 and does not stop it fully; opening with false left the
  // scale untouched above.
  EXPECT_EQ(Time::timeScale(), 0.01f);
  EXPECT_EQ(test::LastEffect(), "Button");
}

TEST_F(StoreManagerTest, TheDemoHookOpensTheStoreWithoutStoppingTime) {
  auto* demo = GameObject::Create("Demo")->AddComponent<Kivo_Demo>();
  // With no store built yet, the hook logs a message and returns, so the demo can run in scenes
  // without one.
  demo->OpenStore();
  EXPECT_TRUE(Log::Contains("StoreManager Instace not found !"));
  Kivo_StoreManager* store = BuildStore();
  demo->OpenStore();
  EXPECT_TRUE(store->StorePanel->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace mtb
