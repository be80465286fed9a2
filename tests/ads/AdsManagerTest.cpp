#include "ads/AdsManager.h"

#include <functional>

#include "crosspromo/SharedUtils.h"
#include "platform/core/Log.h"
#include "platform/sdk/ServiceCalls.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class AdsManagerTest : public test::EngineTest {};

TEST_F(AdsManagerTest, EveryRequestIsRecordedWithItsArgumentAndForwardsNothing) {
  struct Case {
    std::function<void()> call;
    const char* op;
    const char* arg;
  };
  const Case cases[] = {
      {[] { AdsManager::ShowAds(AdPlacements(true, PlacementNames::LevelFailed, PlacementTypes::Both)); },
       "ShowAds", "LevelFailed"},
      {[] { AdsManager::ShowAds(AdPlacements(false, PlacementNames::MainMenu, PlacementTypes::Network)); },
       "ShowAds", "MainMenu"},
      {[] { AdsManager::ShowAdvertisement(PlacementNames::PauseScreen); }, "ShowAdvertisement", "PauseScreen"},
      {[] { AdsManager::ShowHouseAdvertisement(PlacementNames::LoadingScreen); }, "ShowHouseAdvertisement",
       "LoadingScreen"},
      {[] { AdsManager::ShowHouseAdvertisementConditional(PlacementNames::LevelComplete); },
       "ShowHouseAdvertisementConditional", "LevelComplete"},
      {[] { AdsManager::ShowBanner(PlacementNames::LevelSelection); }, "ShowBanner", "LevelSelection"},
      {[] { AdsManager::HideBanner(); }, "HideBanner", ""},
      {[] { AdsManager::ShowRewardedVideo(); }, "ShowRewardedVideo", ""},
      {[] { AdsManager::ShowCrosspromoIcon(); }, "ShowCrosspromoIcon", ""},
      {[] { AdsManager::HideCrosspromoIcon(); }, "HideCrosspromoIcon", ""},
      {[] { AdsManager::ShowCrosspromoVideo(); }, "ShowCrosspromoVideo", ""},
      {[] { AdsManager::HideCrosspromoVideo(); }, "HideCrosspromoVideo", ""},
      {[] { AdsManager::ShowCrosspromoNativeAd(); }, "ShowCrosspromoNativeAd", ""},
      {[] { AdsManager::HideCrosspromoNativeAd(); }, "HideCrosspromoNativeAd", ""},
      {[] { AdsManager::SceneLoadEvent("MainMenu"); }, "SceneLoadEvent", "MainMenu"},
      {[] { AdsManager::SceneLoadEvent("GamePlay", 4); }, "SceneLoadEvent", "GamePlay 4"},
      {[] { AdsManager::LevelStartEvent(3); }, "LevelStartEvent", "3"},
      {[] { AdsManager::LevelCompletedEvent(-1); }, "LevelCompletedEvent", "-1"},
      {[] { AdsManager::LevelFailedEvent(10); }, "LevelFailedEvent", "10"},
  };
  SharedUtils::EnableLogs = true;
  for (const Case& c : cases) {
    const size_t before = ServiceCalls::All().size();
    c.call();
    ASSERT_EQ(ServiceCalls::All().size(), before + 1) << c.op;
    const ServiceCall& call = ServiceCalls::All().back();
    EXPECT_EQ(call.service, "ads");
    EXPECT_EQ(call.op, c.op);
    EXPECT_EQ(call.arg, c.arg) << c.op;
  }
  EXPECT_FALSE(AdsManager::IsRewardVideoAvailable()) << "no mediation controller answers yet";
  EXPECT_TRUE(Log::Contains("KivoKit: AdsManager.ShowAds LevelFailed"));
  EXPECT_TRUE(Log::Contains("KivoKit: AdsManager.HideBanner"));
}

}  // namespace
}  // namespace mtb
