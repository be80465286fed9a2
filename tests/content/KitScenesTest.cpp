/*
 * Runs the app on script files and judges it by its exit code and the save it leaves, then loads
 * the rider and store data directly to check both the shipped files and the errors for bad ones. A
 * script run and its test meet in one temporary directory: a save may be put there first, and the
 * result is read back afterwards. The data directory, the assets directory and the current save
 * are shared beyond a single test, so whatever sets them also clears them.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/AppTestSupport.h"
#include "content/RegisterContent.h"
#include "content/kit/RiderRoster.h"
#include "content/kit/StoreCatalogue.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/core/Resources.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class KitScenesTest : public ::testing::Test {
 protected:
  // The fixture's members are destroyed after TearDown, so the override is lifted while dir_ still
  // exists.
  void TearDown() override { PersistentData::ClearOverride(); }
  test::CommandResult Script(const char* name) {
    // The path is joined from adjacent string literals, so MTB_SOURCE_DIR has to be defined as a
    // literal.
    return test::RunMtb({"script", std::string(MTB_SOURCE_DIR "/tests/content/scripts/") + name, "--data-dir",
                         dir_.path().string()});
  }
  // The save the script's run will load.
  void SaveWithCoins(int coins) {
    // The directory has to be set before SaveProgress, so that the save lands where Script points
    // its run.
    PersistentData::SetDirectory(dir_.path());
    SaveData::Instance = std::make_shared<SaveData>();
    SaveData::Instance->Coins = coins;
    ASSERT_TRUE(Kivo_SaveSystem::SaveProgress());
    SaveData::Instance.reset();
  }
  // When the file cannot be read, the text {} is parsed instead, giving an object with no fields.
  nlohmann::json SavedFile() {
    return nlohmann::json::parse(FileIO::Read(dir_.path() / Kivo_SaveSystem::kFileName).value_or("{}"));
  }
  test::TempDir dir_;
};

TEST_F(KitScenesTest, ARiderPricedAboveTheBalanceCannotBeBought) {
  const test::CommandResult r = Script("rider-too-few-coins.mtb");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json save = SavedFile();
  EXPECT_EQ(save["Coins"], 0);
  // The whole array is compared, so an extra rider or an extra field in an entry fails too.
  EXPECT_EQ(save["PlayersData"], nlohmann::json::parse(R"([{"isUnlocked": true}, {"isUnlocked": false}, {"isUnlocked": false},
                                                           {"isUnlocked": false}, {"isUnlocked": false}])"));
}

TEST_F(KitScenesTest, ARiderAndAStoreItemAreBoughtWithEnoughCoins) {
  SaveWithCoins(2150);
  const test::CommandResult r = Script("rider-enough-coins.mtb");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const nlohmann::json save = SavedFile();
  // The rider at index 2 costs 2000, leaving 150 of the 2150 coins. Ending at 50 means another 100
  // went on the store item.
  EXPECT_EQ(save["Coins"], 50);
  EXPECT_EQ(save["PlayersData"][2]["isUnlocked"], true);
}

TEST_F(KitScenesTest, AControllerGoesFromTheSplashIntoARaceByItsConfirmButtonAlone) {
  const test::CommandResult r = Script("controller-confirm.mtb");
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(KitScenesTest, TheAuthoredRidersAndItemsMatchTheGame) {
  std::string error;
  auto roster = RiderRoster::Load(error);
  ASSERT_TRUE(roster) << error;
  // Stops the test on a wrong count, since the lines below index up to rider 4.
  ASSERT_EQ(roster->riders.size(), 5u);
  EXPECT_EQ(roster->riders[0].purchase, ItemPurchaseTypes::None);
  EXPECT_EQ(roster->riders[1].purchase, ItemPurchaseTypes::LevelBased);
  EXPECT_EQ(roster->riders[1].levelRequired, 3);
  EXPECT_EQ(roster->riders[2].purchase, ItemPurchaseTypes::VirtualItem);
  EXPECT_EQ(roster->riders[2].price, 2000);
  EXPECT_EQ(roster->riders[3].purchase, ItemPurchaseTypes::LevelBased);
  EXPECT_EQ(roster->riders[4].purchase, ItemPurchaseTypes::VirtualItem);
  // Each rider needs one value per attribute name, and its bike must name a JSON file in the
  // assets' bikes folder.
  for (const RiderEntry& rider : roster->riders) {
    EXPECT_EQ(rider.attributes.size(), roster->attributeNames.size()) << rider.name;
    EXPECT_TRUE(std::filesystem::exists(Resources::AssetsDirectory() / "bikes" / (rider.bike + ".json"))) << rider.bike;
  }
  auto store = StoreCatalogue::Load(error);
  ASSERT_TRUE(store) << error;
  bool bullets = false;
  for (const StoreItemEntry& item : store->items) bullets = bullets || item.identifier == "onehundred_bullets";
  EXPECT_TRUE(bullets);
}

TEST_F(KitScenesTest, BadRiderAndStoreFilesNameTheFieldToFix) {
  // Declared before clearOnExit and so destroyed after it: the assets override is gone before this
  // directory is.
  test::TempDir other;
  std::filesystem::create_directories(other.path() / "kit");
  // Cleared, not set back to the folder found: a pinned folder would outlive the test and hide
  // later tests' MTB_ASSETS_DIR.
  struct ClearAssetsOverride {
    ~ClearAssetsOverride() { Resources::SetAssetsDirectory(""); }
  } clearOnExit;
  Resources::SetAssetsDirectory(other.path());
  struct Case {
    const char* file;
    const char* text;
    // Matched as a part of the error text, so a short entry such as items[0].price pins down the
    // field but not the wording.
    const char* message;
  };
  // Each text breaks one rule: 101 is one above the top of the range, and the third gives one
  // value for two attribute names.
  const Case cases[] = {
      {"riders.json", R"({"attributes": ["Speed"], "riders": [{"name": "A", "purchase": "Gift", "attributes": [5]}]})",
       "riders[0].purchase: None, LevelBased or VirtualItem, not 'Gift'"},
      {"riders.json", R"({"attributes": ["Speed"], "riders": [{"name": "A", "attributes": [101]}]})",
       "riders[0].attributes: whole numbers 0…100"},
      {"riders.json", R"({"attributes": ["Speed", "Grip"], "riders": [{"name": "A", "attributes": [5]}]})",
       "riders[0].attributes"},
      {"store.json", R"({"items": [{"name": "X", "identifier": "x", "price": -1}]})", "items[0].price"},
      {"store.json", R"({"items": [{"name": "X", "identifier": "x", "price": 1, "currency": "Gems"}]})",
       "items[0].currency: Coins or Other, not 'Gems'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Cases for the same file overwrite each other's text, and the file name also picks the
    // loader.
    ASSERT_TRUE(FileIO::WriteAtomically(other.path() / "kit" / c.file, c.text));
    std::string error;
    const bool loaded = std::string(c.file) == "riders.json" ? RiderRoster::Load(error).has_value()
                                                              : StoreCatalogue::Load(error).has_value();
    EXPECT_FALSE(loaded);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace mtb
