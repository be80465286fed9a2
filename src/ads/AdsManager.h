#pragma once
#include <cstdint>
#include <string>

#include "crosspromo/SharedEnums.h"
#include "kit/AdPlacements.h"

namespace mtb {

// The one door through which the kit's screens ask for adverts and report level progress to
// analytics. Static and without state of its own: every operation checks its gates in order (the
// project's advert and cross-promotion switches, the placement's own switch, the mediation
// controller's presence and readiness) and forwards to the controller. The readiness gate has a
// side effect: when the controller is not initialised it asks it to start up, and the request
// that hit the gate is dropped. Log lines ("KivoKit: ", only with logging on) are the only
// feedback. The only state it touches is the save file's rotation counter of `Both` placements.
//
// Every call is also kept in the service call record (service "ads") for tests and scripts.
class AdsManager {
 public:
  static void ShowAds(AdPlacements placement);
  static void ShowAdvertisement(PlacementNames name);
  static void ShowHouseAdvertisement(PlacementNames name);
  static void ShowHouseAdvertisementConditional(PlacementNames name);
  static void ShowBanner(PlacementNames name);
  static void HideBanner();
  static bool IsRewardVideoAvailable();  // false while no mediation controller exists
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

  static bool IsTGAvailable();
  static bool IsTGInitialized();
};

}  // namespace mtb
