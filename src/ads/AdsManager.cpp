/*
 * Forwards the game's requests for adverts, banners, cross-promotion and level analytics to the
 * Tollgate controller. Requests that act first pass guards on the controller's presence and
 * start-up and, for cross-promotion, on its switch; one that fails a guard is dropped, not queued.
 * ShowAds picks a network advert, a house advert or a rotation of the two, and the rotation's
 * counter lives in the save record. Each request opens a Call, and a shared depth counter lets
 * only the outermost one reach the service record.
 */
#include "ads/AdsManager.h"

#include <memory>
#include <string_view>

#include "ads/TG_GameAnalytics.h"
#include "ads/Tollgate.h"
#include "crosspromo/EnumNames.h"
#include "crosspromo/PellixAds.h"
#include "crosspromo/SharedUtils.h"
#include "kit/KivoSettings.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/sdk/ServiceCalls.h"

namespace mtb {
namespace {

// The record keeps what the screens asked, not the facade's calls to itself.
int g_depth = 0;
// Has to be a named local: an unnamed temporary would end at once, and the nested calls would then
// be recorded as well.
struct Call {
  Call(std::string_view op, const std::string& arg = {}) {
    // The depth is tested before it is raised. ShowAds enters at 0 and is recorded; the
    // ShowHouseAdvertisement it calls enters at 1 and the HideBanner inside that at 2, so neither
    // is.
    if (g_depth++ == 0) ServiceCalls::Record("ads", op, arg);
  }
  ~Call() { --g_depth; }
  // A copy would lower the depth a second time without having raised it.
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
};

bool CrossPromoOn() { return KivoSettings::IsCrossPromoEnabled(); }

// The icon and video operations check the controller before the cross-promotion switch, so they
// start the controller's start-up even while cross-promotion is off.
bool ControllerReadyThenCrossPromo() { return AdsManager::IsTGAvailable() && AdsManager::IsTGInitialized() && CrossPromoOn(); }

// Handed out by reference, so a counter changed through it changes in the record itself.
SaveData& Save() { return Kivo_SaveSystem::LoadedRecord(); }

}  // namespace

bool AdsManager::IsTGAvailable() {
  if (Tollgate::Instance()) return true;
  SharedUtils::ShowWarning_Kivo("Tollgate Instance Not Available !");
  return false;
}

// Not a pure query: when the controller exists but isn't ready, this begins its start-up and still
// answers false, even if Initialize finishes at once. The request that triggered it is lost, and a
// later one gets through.
bool AdsManager::IsTGInitialized() {
  Tollgate* controller = Tollgate::Instance();
  if (controller && controller->IsInitialized) return true;
  SharedUtils::ShowWarning_Kivo("Tollgate Instance Not Initialized !");
  if (controller) controller->Initialize();
  return false;
}

void AdsManager::ShowAds(AdPlacements placement) {
  const Call call("ShowAds", EnumName(placement.PlacementName));
  // The project-wide advert switch is consulted only on this path; the other methods here, called
  // directly, don't look at it.
  if (!KivoSettings::IsAdvertisementsEnabled()) {
    SharedUtils::ShowWarning_Kivo("Ads are turned off for this Project !");
    return;
  }
  if (!placement.Use) {
    SharedUtils::ShowMessage_Kivo("Ads are turned off for this Placement !");
    return;
  }
  // There is no default case, so a type outside these three shows nothing.
  switch (placement.PlacementType) {
    case PlacementTypes::Network: ShowAdvertisement(placement.PlacementName); break;
    case PlacementTypes::CrossPromo: ShowHouseAdvertisement(placement.PlacementName); break;
    case PlacementTypes::Both: ShowHouseAdvertisementConditional(placement.PlacementName); break;
  }
}

void AdsManager::ShowAdvertisement(PlacementNames name) {
  const Call call("ShowAdvertisement", EnumName(name));
  // The order matters: with no controller the first test stops the chain, so one warning is shown
  // instead of two. Past this line Instance() can be used without a null check.
  if (!IsTGAvailable() || !IsTGInitialized()) return;
  SharedUtils::ShowMessage_Kivo("Show Advertisement Called ----------> Placement Name : " + EnumName(name));
  Tollgate::Instance()->ShowInterstitial();
}

void AdsManager::ShowHouseAdvertisement(PlacementNames name) {
  const Call call("ShowHouseAdvertisement", EnumName(name));
  // With cross-promotion off this returns silently, before the controller is looked at, so no
  // warning appears and no start-up begins.
  if (!CrossPromoOn() || !IsTGAvailable() || !IsTGInitialized()) return;
  if (!Tollgate::Instance()->ShowCrosspromoInterstitial()) {
    ShowAdvertisement(name);  // the catalogue is not ready: the network advert instead
    return;
  }
  // Reached only once the house advert was accepted; when the network advert steps in, the banner
  // is left alone.
  HideBanner();
  SharedUtils::ShowMessage_Kivo("Show CrossPromo Called ----------> Placement Name : " + EnumName(name));
}

void AdsManager::ShowHouseAdvertisementConditional(PlacementNames name) {
  const Call call("ShowHouseAdvertisementConditional", EnumName(name));
  if (!CrossPromoOn()) {
    ShowAdvertisement(name);
    return;
  }
  // Returning here leaves the counter as it was, so a request made before the controller is ready
  // doesn't use up a turn.
  if (!IsTGAvailable() || !IsTGInitialized()) return;
  SaveData& save = Save();
  const int32_t c = save.PellixAdsConditionalCounter;
  // Counter 0 gives a house advert, 1 to 4 network, 5 house, 6 network, then back to 1. The wrap
  // skips 0, so the repeating cycle is 1 to 6 with its house turn at 5. The turn is spent even if
  // the house advert falls back to the network.
  if (c % 5 != 0) ShowAdvertisement(name);
  else ShowHouseAdvertisement(name);
  // From a fresh save: one cross-promotion turn, then one in every six calls.
  save.PellixAdsConditionalCounter = c > 5 ? 1 : c + 1;
  // Saved on each turn, so the rotation carries on after a restart.
  Kivo_SaveSystem::SaveProgress();
}

void AdsManager::ShowBanner(PlacementNames name) {
  const Call call("ShowBanner", EnumName(name));
  if (!IsTGAvailable() || !IsTGInitialized()) return;
  SharedUtils::ShowMessage_Kivo("Show Banner Called ----------> Placement Name : " + EnumName(name));
  Tollgate::Instance()->ShowBanner();
}

void AdsManager::HideBanner() {
  const Call call("HideBanner");
  if (!IsTGAvailable() || !IsTGInitialized()) return;
  SharedUtils::ShowMessage_Kivo("Hide Banner Called ---------->");
  Tollgate::Instance()->HideBanner();
}

// Skips the usual guards, so asking repeatedly neither logs warnings nor begins the controller's
// start-up.
bool AdsManager::IsRewardVideoAvailable() {
  const Call call("IsRewardVideoAvailable");
  Tollgate* controller = Tollgate::Instance();
  return controller && controller->IsRewardedVideoAvailable();
}

void AdsManager::ShowRewardedVideo() {
  const Call call("ShowRewardedVideo");
  if (!IsTGAvailable() || !IsTGInitialized()) return;
  SharedUtils::ShowMessage_Kivo("Rewarded Video Called ----------> Generic");
  Tollgate::Instance()->ShowRewardedVideo();
}

void AdsManager::ShowCrosspromoIcon() {
  const Call call("ShowCrosspromoIcon");
  if (!ControllerReadyThenCrossPromo()) return;
  SharedUtils::ShowMessage_Kivo("Show Crosspromo Icon Called ---------->");
  // The cross-promotion component may be absent even on a ready controller; the message above is
  // then logged but no icon is asked for.
  if (PellixAds* pellix = Tollgate::Instance()->_PellixAds.Get()) pellix->ShowIcon();
}

void AdsManager::HideCrosspromoIcon() {
  const Call call("HideCrosspromoIcon");
  if (!ControllerReadyThenCrossPromo()) return;
  SharedUtils::ShowMessage_Kivo("Hide Crosspromo Icon Called ---------->");
  Tollgate::Instance()->HideCrosspromoIcon();
}

void AdsManager::ShowCrosspromoVideo() {
  const Call call("ShowCrosspromoVideo");
  if (!ControllerReadyThenCrossPromo()) return;
  SharedUtils::ShowMessage_Kivo("Show Crosspromo Video Called ---------->");
  Tollgate::Instance()->ShowCrosspromoVideo();
}

void AdsManager::HideCrosspromoVideo() {
  const Call call("HideCrosspromoVideo");
  if (!ControllerReadyThenCrossPromo()) return;
  SharedUtils::ShowMessage_Kivo("Hide Crosspromo Video Called ---------->");
  Tollgate::Instance()->HideCrosspromoVideo();
}

void AdsManager::ShowCrosspromoNativeAd() {
  const Call call("ShowCrosspromoNativeAd");
  // The switch comes first here, unlike for the icon and video, so with cross-promotion off this
  // call doesn't start the controller.
  if (!CrossPromoOn() || !IsTGAvailable() || !IsTGInitialized()) return;
  SharedUtils::ShowMessage_Kivo("Show Crosspromo NativeAd Called ---------->");
  if (PellixAds* pellix = Tollgate::Instance()->_PellixAds.Get()) pellix->ShowNativeAd();
}

void AdsManager::HideCrosspromoNativeAd() {
  const Call call("HideCrosspromoNativeAd");
  if (!CrossPromoOn() || !IsTGAvailable() || !IsTGInitialized()) return;
  SharedUtils::ShowMessage_Kivo("Hide Crosspromo NativeAd Called ---------->");
  Tollgate::Instance()->HideCrosspromoNativeAd();
}

void AdsManager::SceneLoadEvent(std::string CurrentScene) {
  const Call call("SceneLoadEvent", CurrentScene);
  if (!IsTGAvailable() || !IsTGInitialized()) return;
  if (TG_GameAnalytics* analytics = Tollgate::Instance()->_GameAnalytics.Get()) analytics->SceneLoadEvent(CurrentScene);
}

void AdsManager::SceneLoadEvent(std::string CurrentScene, int32_t LevelIndex) {
  // Both overloads record under the same name; the argument tells them apart, as "Menu" with level
  // 3 is recorded as "Menu 3".
  const Call call("SceneLoadEvent", CurrentScene + " " + std::to_string(LevelIndex));
  if (!IsTGAvailable() || !IsTGInitialized()) return;
  if (TG_GameAnalytics* analytics = Tollgate::Instance()->_GameAnalytics.Get())
    analytics->SceneLoadEvent(CurrentScene, LevelIndex);
}

void AdsManager::LevelStartEvent(int32_t levelIndex) {
  const Call call("LevelStartEvent", std::to_string(levelIndex));
  if (!IsTGAvailable() || !IsTGInitialized()) return;
  Tollgate::Instance()->LevelStartEvent(levelIndex);
}

void AdsManager::LevelCompletedEvent(int32_t levelIndex) {
  const Call call("LevelCompletedEvent", std::to_string(levelIndex));
  if (!IsTGAvailable() || !IsTGInitialized()) return;
  // A completed level goes to the controller as a win, with its index unchanged.
  Tollgate::Instance()->LevelWinEvent(levelIndex);
}

void AdsManager::LevelFailedEvent(int32_t levelIndex) {
  const Call call("LevelFailedEvent", std::to_string(levelIndex));
  if (!IsTGAvailable() || !IsTGInitialized()) return;
  Tollgate::Instance()->LevelFailedEvent(levelIndex);
}

}  // namespace mtb
