/*
 * Checks how KivoSettings loads its JSON asset, what it falls back to and how overrides change it.
 * The fixture's tests write an asset into a temporary folder before anything asks for the
 * settings, because these are read once and then kept. RestartEngine drops the kept copy, so the
 * tests that try several assets write, restart and read in that order. The last test does without
 * the fixture and reads the asset the game ships with.
 */
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crosspromo/SharedUtils.h"
#include "kit/KivoSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/storage/FileIO.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// Settings read from a private assets folder, so each test decides what the stored asset holds.
class KivoSettingsTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    assets_ = std::make_unique<test::TempDir>();
    Resources::SetAssetsDirectory(assets_->path());
  }
  // Undoes SetUp in reverse: Resources lets go of the path before the folder object is destroyed,
  // and the engine goes down last.
  void TearDown() override {
    Resources::SetAssetsDirectory("");
    assets_.reset();
    EngineTest::TearDown();
  }
  // When the write fails, ASSERT_TRUE leaves only this helper; the calling test is marked as
  // failed but runs on.
  void WriteAsset(const std::string& json) {
    ASSERT_TRUE(FileIO::WriteAtomically(assets_->path() / "Resources/PellixInteractive/KivoKit/KivoSettings.json", json));
  }

 private:
  std::unique_ptr<test::TempDir> assets_;
};

TEST_F(KivoSettingsTest, AMissingOrUnusableAssetGivesTheFreshValues) {
  // The empty entry writes no file, so it has to come first: a file written in one pass stays in
  // the folder for the next.
  for (const char* stored : {"", "{ not json", "{\"PlayableLevels\": \"ten\"}", "{\"Platform\": \"Windows\"}"}) {
    SCOPED_TRACE(stored);
    if (*stored) WriteAsset(stored);
    RestartEngine();
    // With the log emptied in each pass, the message found below belongs to the asset of that
    // pass.
    Log::Clear();
    const KivoSettings& s = KivoSettings::Instance();
    EXPECT_TRUE(Log::Contains("using the built-in defaults"));
    EXPECT_FALSE(s.EnableAdvertisements);
    EXPECT_FALSE(s.EnableCrossPromo);
    EXPECT_TRUE(s.AdPlacement.empty());
    EXPECT_EQ(s.PlayableLevels, 10);
    EXPECT_EQ(s.TotalPlayers, 3);
    EXPECT_FLOAT_EQ(s.DefaultTimeScale, 1.0f);
    EXPECT_FLOAT_EQ(s.PauseTimeScale, 0.01f);
    EXPECT_EQ(s.Brand, Brands::Stormpike);
    EXPECT_EQ(s.Category, ProjectCategory::Action);
    EXPECT_EQ(KivoSettings::GetFacebookURL(), "Not Fetched");
  }
  // The log now holds the last pass only, the one with the unknown platform name.
  EXPECT_TRUE(Log::Contains("field \"Platform\" must be one of Google, Apple, Amazon, UDP"));
}

TEST_F(KivoSettingsTest, TheStoredAssetIsReadByFieldNameAndKeptForTheRun) {
  // Enum fields can be stored either way: Platform is given by name here and Brand by number,
  // where 1 reads as Glintwood.
  WriteAsset(R"({"ProjectID": 42, "Platform": "Amazon", "Brand": 1, "PlayableLevels": 12,
                 "AdPlacement": [{"Use": true, "PlacementName": "PauseScreen", "PlacementType": "Both"}]})");
  EXPECT_EQ(KivoSettings::GetProjectID(), 42);
  EXPECT_EQ(KivoSettings::GetPlatform(), Platforms::Amazon);
  EXPECT_EQ(KivoSettings::GetBrand(), Brands::Glintwood);
  EXPECT_EQ(KivoSettings::GetPlayableLevels(), 12);
  EXPECT_EQ(KivoSettings::GetTotalPlayers(), 3) << "fields the asset leaves out keep their fresh values";

  KivoSettings::SetTotalPlayers(5);
  EXPECT_EQ(KivoSettings::GetTotalPlayers(), 5);
  // The restart forces a new read of the same file. It has no TotalPlayers, so the 5 set above
  // gives way to the fresh value 3.
  RestartEngine();
  EXPECT_EQ(KivoSettings::GetTotalPlayers(), 3) << "overrides live in memory only";
}

TEST_F(KivoSettingsTest, ThePlacementLookupTakesTheFirstRecordOfAScreen) {
  WriteAsset(R"({"AdPlacement": [
      {"Use": false, "PlacementName": "MainMenu", "PlacementType": "Network"},
      {"Use": true, "PlacementName": "MainMenu", "PlacementType": "CrossPromo"},
      {"Use": true, "PlacementName": "LevelFailed", "PlacementType": "Both"}]})");
  const auto menu = KivoSettings::GetPlacementByName(PlacementNames::MainMenu);
  ASSERT_TRUE(menu);
  // The first MainMenu record is returned although it is switched off and a later one is on, so
  // callers have to look at Use themselves.
  EXPECT_EQ(*menu, AdPlacements(false, PlacementNames::MainMenu, PlacementTypes::Network));
  EXPECT_FALSE(KivoSettings::GetPlacementByName(PlacementNames::PauseScreen));

  KivoSettings::OverridePlacements({AdPlacements(true, PlacementNames::PauseScreen, PlacementTypes::Network)});
  EXPECT_FALSE(KivoSettings::GetPlacementByName(PlacementNames::MainMenu)) << "only the server's list counts now";
  EXPECT_TRUE(KivoSettings::GetPlacementByName(PlacementNames::PauseScreen));
}

TEST_F(KivoSettingsTest, StoreAddressesFollowThePlatform) {
  // An empty optional means that the platform has no such address. UDP has none for more games,
  // and its rating text is not among the addresses stored below.
  struct Case {
    const char* platform;
    std::optional<std::string> rateUs;
    std::optional<std::string> moreGames;
  };
  const std::vector<Case> cases = {
      {"Google", "rate-google", "more-google"},
      {"Apple", "rate-apple", "more-apple"},
      {"Amazon", "rate-amazon", "more-amazon"},
      {"UDP", "UPD RateUs", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.platform);
    // Each pass stores the same six addresses and changes only the platform, so a wrong pick shows
    // up as another store's text.
    WriteAsset(std::string(R"({"RateUs_Google": "rate-google", "RateUs_Apple": "rate-apple", "RateUs_Amazon": "rate-amazon",
                               "MoreGames_Google": "more-google", "MoreGames_Apple": "more-apple",
                               "MoreGames_Amazon": "more-amazon", "Platform": ")") + c.platform + "\"}");
    RestartEngine();
    EXPECT_EQ(KivoSettings::GetRateUsURL(), c.rateUs);
    EXPECT_EQ(KivoSettings::GetMoreGamesURL(), c.moreGames);
  }
}

TEST_F(KivoSettingsTest, SharedDataReachesTheSharedUtilitiesWithUdpAsGoogle) {
  WriteAsset(R"({"ProjectID": 7, "UserSignature": "sig", "EnableLogs": true, "EnableTestAds": true,
                 "Brand": "Ruemark", "Platform": "UDP", "Category": "Racing"})");
  KivoSettings::OverrideSharedData();
  EXPECT_EQ(SharedUtils::ProjectID, 7);
  EXPECT_EQ(SharedUtils::Signature, "sig");
  EXPECT_TRUE(SharedUtils::EnableLogs);
  EXPECT_TRUE(SharedUtils::TestAds);
  EXPECT_EQ(SharedUtils::Brand, Brands::Ruemark);
  EXPECT_EQ(SharedUtils::Platform, Platforms::Google);
  EXPECT_EQ(SharedUtils::Category, ProjectCategory::Racing);
  EXPECT_EQ(KivoSettings::GetPlatform(), Platforms::UDP) << "the settings themselves keep UDP";
}

TEST_F(KivoSettingsTest, TheProjectSyncOverridesSwitchesAndCampaigns) {
  // No asset is written, so advertisements start switched off and can only be on because of this
  // call. The two campaign values differ, which would expose a swap between them.
  KivoSettings::OverrideProjectSettings(true, true, false, true, CampaignType::BrandCampaign, CampaignType::LocalCampaign);
  const KivoSettings& s = KivoSettings::Instance();
  EXPECT_TRUE(s.EnableTestAds);
  EXPECT_TRUE(KivoSettings::IsAdvertisementsEnabled());
  EXPECT_FALSE(KivoSettings::IsCrossPromoEnabled());
  EXPECT_TRUE(s.EnableLogs);
  EXPECT_EQ(KivoSettings::GetCampaignType(), CampaignType::BrandCampaign);
  EXPECT_EQ(KivoSettings::GetReceiveUniversalAds(), CampaignType::LocalCampaign);
}

// The asset the game ships with must load as it is.
TEST(KivoSettingsAsset, TheShippedAssetLoads) {
  test::TempDir data;
  Engine engine;
  Log::SetEcho(false);
  Log::Clear();
  const KivoSettings& s = KivoSettings::Instance();
  // A failed load would still give 10 levels and a pause scale of 0.01, since those equal the
  // built-in defaults. This check, the five players and the seven placements are what tell the
  // shipped asset from the defaults.
  EXPECT_FALSE(Log::Contains("using the built-in defaults"));
  EXPECT_EQ(s.PlayableLevels, 10);  // the gameplay scene's levels
  EXPECT_EQ(s.TotalPlayers, 5);
  EXPECT_FLOAT_EQ(s.PauseTimeScale, 0.01f);
  EXPECT_EQ(s.AdPlacement.size(), 7u);
}

}  // namespace
}  // namespace mtb
