/*
 * Checks how AdsManager decides whether a request goes through, which advert source serves it, and
 * what it logs and saves on the way. The tests run on AdsFixture's local server with both
 * advertising switches on, and most swap in a catalogue that counts its shows. Results are read
 * from log lines, service call records, the saved counter and the catalogue's counts. One test
 * works without an initialised controller to see which gate stops a request; the others start the
 * controller up first.
 */
#include "ads/AdsManager.h"

#include <functional>
#include <string>
#include <vector>

#include "ads/AdsFixture.h"
#include "ads/TG_PrivacyConsent.h"
#include "crosspromo/PellixAds.h"
#include "crosspromo/SharedUtils.h"
#include "kit/KivoSettings.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/core/Log.h"
#include "platform/sdk/ServiceCalls.h"

namespace mtb {
namespace {

// A catalogue that is ready: each interstitial show is counted and succeeds.
class ReadyPellixAds final : public PellixAds {
 public:
  // Counts shows since this catalogue was created; tests compare before and after a call to learn
  // who served it.
  int interstitials = 0;
  int icons = 0;
  // Returning true reports the advert as shown, so the manager has no reason to fall back to the
  // network.
  bool ShowInterstitial() override {
    ++interstitials;
    return true;
  }
  // Only counts, so a test can tell that an icon request got as far as the catalogue.
  void ShowIcon() override { ++icons; }
};

class AdsManagerTest : public test::AdsFixture {
 protected:
  // Both switches are on by default for these tests; a test that needs one off turns it off
  // itself. RestartEngine is followed by setting them again, as the gate test does.
  void SetUp() override {
    AdsFixture::SetUp();
    KivoSettings::Instance().EnableAdvertisements = true;
    KivoSettings::Instance().EnableCrossPromo = true;
  }
  // A controller that is up, with a ready catalogue in place of the stand-in.
  ReadyPellixAds* InitializedWithCatalogue() {
    // The order matters: start-up has to finish before its catalogue can be replaced, and the old
    // component is destroyed at once so that the object never carries two. The flags set
    // afterwards mark the catalogue as fetched and a network interstitial as loaded, so either
    // source can serve a request.
    Tollgate* controller = StartUp();
    EXPECT_TRUE(controller->IsInitialized);
    Object::DestroyImmediate(controller->_PellixAds.Get());
    auto* ready = controller->gameObject()->AddComponent<ReadyPellixAds>();
    ready->FetchCompleted = true;
    controller->_PellixAds = ready;
    controller->canShowAd = true;
    controller->isInterstitialLoaded = true;
    return ready;
  }
  // The consent component on the controller's object serves as the sign that initialisation was
  // started. Without a controller the answer is false.
  bool InitializeRequested() const {
    return Tollgate::Instance() && Tollgate::Instance()->gameObject()->GetComponent<TG_PrivacyConsent>() != nullptr;
  }
};

// Which gate stops each operation, and what it leaves behind, before the controller is up.
TEST_F(AdsManagerTest, GatesRunInOrderWithTheirSideEffects) {
  // One row per request: the setup it runs in, the call, and the traces expected from the gate
  // that stops it.
  struct Case {
    const char* name;
    std::function<void()> call;
    // Whether a controller object is created; it is never initialised beforehand.
    bool controller;
    // The value given to EnableCrossPromo for this row.
    bool crossPromo;
    const char* log;          // the line the first failing gate writes ("" for a silent stop)
    bool startsInitialize;    // the readiness gate ran and asked the controller to start
  };
  // Builds a deferred call, so that the request is made inside the loop, after the engine has been
  // restarted and set up for its row.
  const auto showAds = [](bool use, PlacementTypes type) {
    return [=] { AdsManager::ShowAds(AdPlacements(use, PlacementNames::PauseScreen, type)); };
  };
  // The rows show the order of the gates. A placement that is off stops before the controller is
  // looked for, and a missing controller is reported differently from one not yet initialised.
  // With cross-promotion off, house and native requests stop silently, while icon and video
  // requests still reach the readiness gate and start initialisation.
  const Case cases[] = {
      {"placement off, no controller", showAds(false, PlacementTypes::Network), false, true,
       "KivoKit: Ads are turned off for this Placement !", false},
      {"network, no controller", showAds(true, PlacementTypes::Network), false, true,
       "KivoKit: Tollgate Instance Not Available !", false},
      {"network, not initialised", showAds(true, PlacementTypes::Network), true, true,
       "KivoKit: Tollgate Instance Not Initialized !", true},
      {"house, cross-promo off", showAds(true, PlacementTypes::CrossPromo), true, false, "", false},
      {"both, cross-promo off: the network path", showAds(true, PlacementTypes::Both), true, false,
       "KivoKit: Tollgate Instance Not Initialized !", true},
      {"icon, cross-promo off", [] { AdsManager::ShowCrosspromoIcon(); }, true, false,
       "KivoKit: Tollgate Instance Not Initialized !", true},
      {"video, cross-promo off", [] { AdsManager::HideCrosspromoVideo(); }, true, false,
       "KivoKit: Tollgate Instance Not Initialized !", true},
      {"native, cross-promo off", [] { AdsManager::ShowCrosspromoNativeAd(); }, true, false, "", false},
      {"native hide, cross-promo off", [] { AdsManager::HideCrosspromoNativeAd(); }, true, false, "", false},
      {"banner, no controller", [] { AdsManager::ShowBanner(PlacementNames::MainMenu); }, false, true,
       "KivoKit: Tollgate Instance Not Available !", false},
      {"rewarded, not initialised", [] { AdsManager::ShowRewardedVideo(); }, true, true,
       "KivoKit: Tollgate Instance Not Initialized !", true},
      {"level start, not initialised", [] { AdsManager::LevelStartEvent(3); }, true, true,
       "KivoKit: Tollgate Instance Not Initialized !", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a fresh engine, because a controller or an initialisation started by the
    // previous row would change which gate stops this one. The restart also calls for the
    // configuration and switches to be set again.
    RestartEngine();
    Configure();
    KivoSettings::Instance().EnableAdvertisements = true;
    KivoSettings::Instance().EnableCrossPromo = c.crossPromo;
    if (c.controller) CreateController();
    // Taken just before the call, so the counts below cover only lines written from here on, not
    // those of the setup or of earlier rows.
    const uint64_t since = Log::NextSerial();
    c.call();
    // True when the expected line comes from the controller check, as opposed to the placement
    // check or a silent stop.
    const bool gateLine = std::string(c.log).find("Tollgate") != std::string::npos;
    // A silent stop has no line to look for; the checks below still apply to it.
    if (*c.log) {
      EXPECT_EQ(Log::CountContaining(c.log, since), 1u);
    }
    // Catches a second gate speaking up: a row stopped by the placement or stopped silently must
    // leave no controller line at all.
    EXPECT_EQ(Log::CountContaining("Tollgate Instance Not", since), gateLine ? 1u : 0u);
    EXPECT_EQ(InitializeRequested(), c.startsInitialize);
    EXPECT_EQ(Log::CountContaining("Called ---------->", since), 0u) << "nothing was forwarded";
  }

  // The project-wide switch is tested apart from the table, whose rows all have advertising on.
  // The placement itself is enabled here, so only that switch can stop it.
  RestartEngine();
  Configure();
  KivoSettings::Instance().EnableAdvertisements = false;
  const uint64_t since = Log::NextSerial();
  AdsManager::ShowAds(AdPlacements(true, PlacementNames::MainMenu, PlacementTypes::Network));
  EXPECT_EQ(Log::CountContaining("KivoKit: Ads are turned off for this Project !", since), 1u);
  EXPECT_FALSE(AdsManager::IsRewardVideoAvailable()) << "no controller";
}

// 18 calls of a Both placement from a fresh save: cross-promotion on calls 1, 6, 12 and 18; the
// counter is saved after each call and never rests above 6.
TEST_F(AdsManagerTest, BothPlacementsRotateOneHouseAdvertInSixCalls) {
  ReadyPellixAds* catalogue = InitializedWithCatalogue();
  // The counter goes from 1 to 6 and then back to 1, never to 0. Its value alone does not give the
  // source: it is 1 after call 1, a house turn, and also after call 7, a network turn.
  const int expectedCounter[] = {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6};
  std::vector<int> houseTurns;
  for (int call = 1; call <= 18; ++call) {
    // A rise in the catalogue's count marks the call as a house turn, independently of the log
    // lines checked at the end.
    const int before = catalogue->interstitials;
    AdsManager::ShowAds(AdPlacements(true, PlacementNames::LevelComplete, PlacementTypes::Both));
    if (catalogue->interstitials > before) houseTurns.push_back(call);
    EXPECT_EQ(SaveData::Instance->PellixAdsConditionalCounter, expectedCounter[call - 1]) << "call " << call;
    SaveData::Instance = nullptr;  // read back from the file: the counter was saved
    Kivo_SaveSystem::LoadProgress();
  }
  EXPECT_EQ(houseTurns, (std::vector<int>{1, 6, 12, 18}));
  // The two sources add up to all 18 calls, 4 house and 14 network, so no call went unserved or
  // was served twice.
  EXPECT_EQ(LogCount("KivoKit: Show CrossPromo Called ----------> Placement Name : LevelComplete"), 4u);
  EXPECT_EQ(LogCount("KivoKit: Show Advertisement Called ----------> Placement Name : LevelComplete"), 14u);
  // A shown house advert hides the network banner right after it opened.
  EXPECT_EQ(LogCount("KivoKit: Hide Banner Called ---------->"), 4u);
}

// Tells apart two ways of leaving the counter alone: not changing it in memory and not writing it
// to the file.
TEST_F(AdsManagerTest, WithCrossPromotionOffBothPlacementsShowTheNetworkAndLeaveTheCounter) {
  InitializedWithCatalogue();
  KivoSettings::Instance().EnableCrossPromo = false;
  // Puts a save with the counter still at 0 on disk, so a later load shows whether anything was
  // written after this point. Had a show saved its progress, the reload below would give 3.
  Kivo_SaveSystem::SaveProgress();
  SaveData::Instance->PellixAdsConditionalCounter = 3;  // in memory only: a save would write it
  // Four shows in a row, all expected from the network, since a single one could not show that the
  // rotation is really out of play.
  for (int i = 0; i < 4; ++i) AdsManager::ShowAds(AdPlacements(true, PlacementNames::MainMenu, PlacementTypes::Both));
  EXPECT_EQ(SaveData::Instance->PellixAdsConditionalCounter, 3);
  SaveData::Instance = nullptr;
  Kivo_SaveSystem::LoadProgress();
  EXPECT_EQ(SaveData::Instance->PellixAdsConditionalCounter, 0) << "not saved";
  EXPECT_EQ(LogCount("Show Advertisement Called ----------> Placement Name : MainMenu"), 4u);
  EXPECT_EQ(LogCount("Show CrossPromo Called"), 0u);
}

// Here the controller keeps the catalogue it started with, which is not ready. The request falls
// back to the network interstitial, and the banner stays because hiding it goes with a house
// advert being shown.
TEST_F(AdsManagerTest, ACrossPromoPlacementBeforeTheCatalogueShowsTheNetworkAndKeepsTheBanner) {
  Tollgate* controller = StartUp();
  // Set by hand so that the network has an interstitial to show; the fallback could not be seen
  // otherwise.
  controller->canShowAd = true;
  controller->isInterstitialLoaded = true;
  AdsManager::ShowAds(AdPlacements(true, PlacementNames::LoadingScreen, PlacementTypes::CrossPromo));
  EXPECT_EQ(LogCount("KivoKit: Show Advertisement Called ----------> Placement Name : LoadingScreen"), 1u);
  EXPECT_EQ(LogCount("Fairwind: Showing Interstitial."), 1u);
  EXPECT_EQ(LogCount("Hide Banner Called"), 0u);
  EXPECT_EQ(LogCount("Show CrossPromo Called"), 0u);
}

// With everything ready, each operation must write its own line and leave one service record. The
// cases share one controller and run in order.
TEST_F(AdsManagerTest, ForwardedOperationsLogTheirLinesAndReachTheController) {
  ReadyPellixAds* catalogue = InitializedWithCatalogue();
  struct Case {
    std::function<void()> call;
    const char* log;
  };
  // Scene events come with and without a level: the level part is added to the line only when a
  // level is given.
  const Case cases[] = {
      {[] { AdsManager::ShowBanner(PlacementNames::PauseScreen); }, "KivoKit: Show Banner Called ----------> Placement Name : PauseScreen"},
      {[] { AdsManager::HideBanner(); }, "KivoKit: Hide Banner Called ---------->"},
      {[] { AdsManager::ShowRewardedVideo(); }, "KivoKit: Rewarded Video Called ----------> Generic"},
      {[] { AdsManager::ShowCrosspromoIcon(); }, "KivoKit: Show Crosspromo Icon Called ---------->"},
      {[] { AdsManager::HideCrosspromoIcon(); }, "KivoKit: Hide Crosspromo Icon Called ---------->"},
      {[] { AdsManager::ShowCrosspromoVideo(); }, "KivoKit: Show Crosspromo Video Called ---------->"},
      {[] { AdsManager::HideCrosspromoVideo(); }, "KivoKit: Hide Crosspromo Video Called ---------->"},
      {[] { AdsManager::ShowCrosspromoNativeAd(); }, "KivoKit: Show Crosspromo NativeAd Called ---------->"},
      {[] { AdsManager::HideCrosspromoNativeAd(); }, "KivoKit: Hide Crosspromo NativeAd Called ---------->"},
      {[] { AdsManager::SceneLoadEvent("MainMenu"); }, "Fairwind: GameAnalytics: Scene Started -> Scene Name : MainMenu"},
      {[] { AdsManager::SceneLoadEvent("GamePlay", 2); },
       "Fairwind: GameAnalytics: Scene Started -> Scene Name : GamePlay | Level : 2"},
      {[] { AdsManager::LevelStartEvent(3); }, "Fairwind: GameAnalytics: Level Start -> Level : 3"},
      {[] { AdsManager::LevelCompletedEvent(3); }, "Fairwind: GameAnalytics: Level Win -> Level : 3"},
      {[] { AdsManager::LevelFailedEvent(4); }, "Fairwind: GameAnalytics: Level Fail -> Level : 4"},
  };
  for (const Case& c : cases) {
    const size_t calls = Calls("ads").size();
    c.call();
    // Counted from the start of the test, not from this call, so the check also fails if an
    // earlier case already wrote this line.
    EXPECT_EQ(LogCount(c.log), 1u) << c.log;
    // A difference is used because records from start-up and earlier cases are still in the list.
    EXPECT_EQ(Calls("ads").size(), calls + 1) << "one record per screen request: " << c.log;
  }
  // Only the show request counts; hiding the icon leaves this number unchanged.
  EXPECT_EQ(catalogue->icons, 1);
}

}  // namespace
}  // namespace mtb
