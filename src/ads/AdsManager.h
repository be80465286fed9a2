#pragma once
#include <cstdint>
#include <string>

#include "crosspromo/SharedEnums.h"
#include "kit/AdPlacements.h"

namespace mtb {

// The one door through which the kit's screens ask for adverts and report level progress to
// analytics. Static and without state of its own. For now it gates and forwards nothing: each
// call is recorded (the service call record, service "ads", and the kit's message log) so the
// screens can be wired and checked before the mediation layer exists.
class AdsManager {
 public:
  static void ShowAds(AdPlacements placement);
  static void ShowAdvertisement(PlacementNames name);
  static void ShowHouseAdvertisement(PlacementNames name);
  static void ShowHouseAdvertisementConditional(PlacementNames name);
  static void ShowBanner(PlacementNames name);
  static void HideBanner();
  static bool IsRewardVideoAvailable();  // false: no mediation controller to ask
  static void ShowRewardedVideo();
  static void ShowCrosspromoIcon();
  static void HideCrosspromoIcon();
  static void ShowCrosspromoVideo();
  static void HideCrosspromoVideo();
  static void ShowCrosspromoNativeAd();
  static void HideCrosspromoNativeAd();
  static void SceneLoadEvent(std::string CurrentScene);
  static void SceneLoadEvent(std::string CurrentScene, int32_t LevelIndex);
  static void LevelStartEvent(int32_t levelIndex);
  static void LevelCompletedEvent(int32_t levelIndex);
  static void LevelFailedEvent(int32_t levelIndex);
};

}  // namespace mtb
