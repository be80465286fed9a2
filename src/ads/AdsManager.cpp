#include "ads/AdsManager.h"

#include <string_view>

#include "crosspromo/EnumNames.h"
#include "crosspromo/SharedUtils.h"
#include "platform/sdk/ServiceCalls.h"

namespace mtb {
namespace {

void Record(std::string_view op, const std::string& arg = {}) {
  ServiceCalls::Record("ads", op, arg);
  SharedUtils::ShowMessage_Kivo("AdsManager." + std::string(op) + (arg.empty() ? "" : " " + arg));
}

}  // namespace

void AdsManager::ShowAds(AdPlacements placement) { Record("ShowAds", EnumName(placement.PlacementName)); }
void AdsManager::ShowAdvertisement(PlacementNames name) { Record("ShowAdvertisement", EnumName(name)); }
void AdsManager::ShowHouseAdvertisement(PlacementNames name) { Record("ShowHouseAdvertisement", EnumName(name)); }
void AdsManager::ShowHouseAdvertisementConditional(PlacementNames name) {
  Record("ShowHouseAdvertisementConditional", EnumName(name));
}
void AdsManager::ShowBanner(PlacementNames name) { Record("ShowBanner", EnumName(name)); }
void AdsManager::HideBanner() { Record("HideBanner"); }

bool AdsManager::IsRewardVideoAvailable() {
  Record("IsRewardVideoAvailable");
  return false;
}

void AdsManager::ShowRewardedVideo() { Record("ShowRewardedVideo"); }
void AdsManager::ShowCrosspromoIcon() { Record("ShowCrosspromoIcon"); }
void AdsManager::HideCrosspromoIcon() { Record("HideCrosspromoIcon"); }
void AdsManager::ShowCrosspromoVideo() { Record("ShowCrosspromoVideo"); }
void AdsManager::HideCrosspromoVideo() { Record("HideCrosspromoVideo"); }
void AdsManager::ShowCrosspromoNativeAd() { Record("ShowCrosspromoNativeAd"); }
void AdsManager::HideCrosspromoNativeAd() { Record("HideCrosspromoNativeAd"); }
void AdsManager::SceneLoadEvent(std::string CurrentScene) { Record("SceneLoadEvent", CurrentScene); }
void AdsManager::SceneLoadEvent(std::string CurrentScene, int32_t LevelIndex) {
  Record("SceneLoadEvent", CurrentScene + " " + std::to_string(LevelIndex));
}
void AdsManager::LevelStartEvent(int32_t levelIndex) { Record("LevelStartEvent", std::to_string(levelIndex)); }
void AdsManager::LevelCompletedEvent(int32_t levelIndex) { Record("LevelCompletedEvent", std::to_string(levelIndex)); }
void AdsManager::LevelFailedEvent(int32_t levelIndex) { Record("LevelFailedEvent", std::to_string(levelIndex)); }

}  // namespace mtb
