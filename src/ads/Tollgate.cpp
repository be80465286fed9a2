/*
 * Runs the adverts from one persistent component: it starts the mediation SDK, keeps flags from
 * the SDK's events and lets show requests through according to them. InitializeMediation is the
 * hub of start-up: it picks the key, passes consent on, subscribes the handlers, requests the
 * first banner and interstitial, then attaches cross-promotion and analytics. After that a request
 * clears its loaded flag, the matching SDK event sets it, and a show call reads it. The forwarding
 * methods at the end test their component reference first, so they may be called before start-up
 * has finished.
 */
#include "ads/Tollgate.h"

#include "ads/TGSettings.h"
#include "ads/TG_GameAnalytics.h"
#include "ads/TG_PrivacyConsent.h"
#include "crosspromo/PellixAds.h"
#include "crosspromo/SharedUtils.h"
#include "platform/config/Config.h"
#include "platform/core/PerEngine.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/Attribution.h"
#include "platform/storage/PlayerPrefs.h"

namespace mtb {
namespace {

// Kept outside the component, so listeners can subscribe before a Tollgate exists and stay
// subscribed after it is destroyed.
struct Statics {
  Ref<Tollgate> instance;
  Event<> bannerLoaded;
  Event<> rewardedCompleted;
};

Statics& Current() {
  static PerEngine<Statics> statics;
  return *statics;
}

}  // namespace

Tollgate* Tollgate::Instance() { return Current().instance.Get(); }
Event<>& Tollgate::OnBannerAdLoaded() { return Current().bannerLoaded; }
Event<>& Tollgate::OnRewardedVideoCompleted() { return Current().rewardedCompleted; }

std::string Tollgate::AttributionApiKey() { return Config::GetString("attributionApiKey"); }

void Tollgate::Awake() {
  // A second copy destroys its own object and returns before it touches the shared instance or
  // starts a timer. Its OnDestroy then finds another instance registered and leaves that one in
  // place.
  if (Tollgate* existing = Instance(); existing && existing != this) {
    Object::DestroyImmediate(gameObject());
    return;
  }
  Current().instance = this;
  canShowAd = false;
  // Set before the coroutine starts, because StartAdTimer reads adTimer for its wait. The first
  // interstitial therefore waits out the same delay as later ones.
  adTimer = TGSettings::GetAdTimer();
  adTimerRoutine_ = StartCoroutine(StartAdTimer());
  Object::DontDestroyOnLoad(gameObject());
}

void Tollgate::OnDestroy() {
  if (Instance() == this) Current().instance = nullptr;
  // These removals must mirror the Add calls in InitializeMediation; a handler left behind would
  // be called on a destroyed object.
  if (subscribed_) {
    AdMediation::onBannerAdLoaded().Remove(this, &Tollgate::BannerAdLoadedEvent);
    AdMediation::onBannerAdLoadFailed().Remove(this, &Tollgate::BannerAdLoadFailedEvent);
    AdMediation::onInterstitialAdReady().Remove(this, &Tollgate::InterstitialAdReadyEvent);
    AdMediation::onInterstitialAdClosed().Remove(this, &Tollgate::InterstitialAdClosedEvent);
    AdMediation::onRewardedVideoAvailabilityChanged().Remove(this, &Tollgate::RewardedVideoAvailabilityChangedEvent);
    AdMediation::onRewardedVideoAdRewarded().Remove(this, &Tollgate::RewardedVideoAdRewardedEvent);
    subscribed_ = false;
  }
}

void Tollgate::OnApplicationPause(bool paused) {
  // Pauses before mediation is up are not passed on. Afterwards both directions go to the SDK,
  // while attribution reconnects on the return to the foreground.
  if (!IsInitialized) return;
  AdMediation::OnApplicationPause(paused);
  if (!paused) Attribution::Connect(AttributionApiKey(), "resume");
}

// --- start-up ---------------------------------------------------------------------------------

void Tollgate::Initialize() {
  // The attached component itself is the guard, so calling this twice neither adds a second one
  // nor restarts the consent flow.
  if (gameObject()->GetComponent<TG_PrivacyConsent>()) return;
  _Privacy = gameObject()->AddComponent<TG_PrivacyConsent>();
  _Privacy->InitializePrivacy();
}

void Tollgate::StartMediation() {
  if (fetching_) return;  // one start-up at a time; the running fetch ends in InitializeMediation
  SharedUtils::ShowMessage_TG("Initializing Mediation!");
  StartCoroutine(FetchMediationData());
}

// Google, Amazon and UDP builds share one key and Apple has its own. A platform outside these
// cases leaves MED_KEY as it was, and an empty one makes InitializeMediation abort.
void Tollgate::SetMediationKey() {
  switch (TGSettings::GetPlatform()) {
    case Platforms::Google:
    case Platforms::Amazon:
    case Platforms::UDP: MED_KEY = TGSettings::Instance().MEDKEY_Google; break;
    case Platforms::Apple: MED_KEY = TGSettings::Instance().MEDKEY_Apple; break;
  }
}

// A missing entry reads as 0, so a player who has not answered counts as not having consented.
void Tollgate::SetGDPRConsent() { ConsentGiven = PlayerPrefs::GetInt("ConsentGiven", 0) == 1; }

void Tollgate::InitializeMediation() {
  SetMediationKey();
  // An empty key skips the mediation part alone: cross-promotion and analytics below still start,
  // and IsInitialized stays false so that pauses are not forwarded.
  if (MED_KEY.empty()) {
    IsInitialized = false;
    SharedUtils::ShowError_TG("Mediation key is empty. Aborting initialization !");
  } else {
    IsInitialized = true;
    SetGDPRConsent();
    // Consent goes in before Init, so the SDK does not start up without knowing the player's
    // choice.
    AdMediation::SetConsent(ConsentGiven);
    if (TGSettings::GetValidation()) AdMediation::ValidateIntegration();
    AdMediation::Init(MED_KEY);
    // Subscribed once however often start-up runs, since a doubled handler would answer each event
    // twice. It happens before the two requests below, so their results find a listener.
    if (!subscribed_) {
      subscribed_ = true;
      AdMediation::onBannerAdLoaded().Add(this, &Tollgate::BannerAdLoadedEvent);
      AdMediation::onBannerAdLoadFailed().Add(this, &Tollgate::BannerAdLoadFailedEvent);
      AdMediation::onInterstitialAdReady().Add(this, &Tollgate::InterstitialAdReadyEvent);
      AdMediation::onInterstitialAdClosed().Add(this, &Tollgate::InterstitialAdClosedEvent);
      AdMediation::onRewardedVideoAvailabilityChanged().Add(this, &Tollgate::RewardedVideoAvailabilityChangedEvent);
      AdMediation::onRewardedVideoAdRewarded().Add(this, &Tollgate::RewardedVideoAdRewardedEvent);
    }
    RequestBanner();
    RequestInterstitial();
  }
  StartCrosspromo();
  StartAnalytics();
}

// Waits in real time, so a game paused through its time scale does not hold the delay up.
Routine Tollgate::StartAdTimer() {
  co_await WaitForSecondsRealtime(adTimer);
  canShowAd = true;
}

void Tollgate::ResetAdTimer() {
  canShowAd = false;
  // One spacing timer: an older one must not end the new wait early.
  StopCoroutine(adTimerRoutine_);
  // The new handle is stored so that the next reset can stop this wait. With a 30 second delay, a
  // reset 20 seconds into a wait opens the gate at 50 seconds, not at 30.
  adTimerRoutine_ = StartCoroutine(StartAdTimer());
}

void Tollgate::StartCrosspromo() {
  SharedUtils::ShowMessage_TG("Initializing Crosspromo!");
  if (_PellixAds) return;  // a repeated start-up keeps the component it attached
  _PellixAds = gameObject()->AddComponent<PellixAds>();
  _PellixAds->PellixAdsInit();
}

void Tollgate::StartAnalytics() {
  SharedUtils::ShowMessage_TG("Initializing Analytics !");
  // The early return also covers the attribution call below, so a repeated start-up does not
  // report a second "start".
  if (_GameAnalytics) return;
  _GameAnalytics = gameObject()->AddComponent<TG_GameAnalytics>();
  _GameAnalytics->InitializeAnalytics();
  Attribution::Connect(AttributionApiKey(), "start");
}

// --- network adverts --------------------------------------------------------------------------

void Tollgate::RequestBanner() {
  isBannerLoaded = false;
  SharedUtils::ShowMessage_TG("Requesting Banner.");
  AdMediation::LoadBanner(TGSettings::GetBannerSize(), TGSettings::Instance().BannerPosition);
}

// Asking has a side effect: a negative answer also starts a load, so a later call may find the
// banner ready.
bool Tollgate::IsBannerAvailable() {
  if (isBannerLoaded) return true;
  RequestBanner();
  return false;
}

void Tollgate::ShowBanner() {
  if (isBannerLoaded) {
    SharedUtils::ShowMessage_TG("Showing Banner.");
    AdMediation::DisplayBanner();
    return;
  }
  RequestBanner();
  RequestBanner();
}

void Tollgate::HideBanner() {
  SharedUtils::ShowMessage_TG("Destroying Banner.");
  AdMediation::DestroyBanner();
  // The destroyed banner cannot be shown again, so a new one is requested at once; the request
  // also clears isBannerLoaded, which still described the old one.
  RequestBanner();
}

void Tollgate::RequestInterstitial() {
  isInterstitialLoaded = false;
  SharedUtils::ShowMessage_TG("Requesting Interstitial.");
  AdMediation::LoadInterstitial();
}

bool Tollgate::IsInterstitialAvailable() {
  if (isInterstitialLoaded) return true;
  RequestInterstitial();
  return false;
}

// The spacing gate comes before the loaded flag, so a call made too early requests nothing. True
// means the advert was handed to the SDK; the loaded flag is cleared later, when the close event
// requests the next one.
bool Tollgate::ShowInterstitial() {
  if (!canShowAd) {
    SharedUtils::ShowMessage_TG("Cannot show interstitial before 30 seconds !");
    return false;
  }
  if (isInterstitialLoaded) {
    SharedUtils::ShowMessage_TG("Showing Interstitial.");
    AdMediation::ShowInterstitial();
    return true;
  }
  RequestInterstitial();
  return false;
}

bool Tollgate::IsRewardedVideoAvailable() { return AdMediation::IsRewardedVideoAvailable(); }

void Tollgate::ShowRewardedVideo() {
  // Asks the SDK at the moment of showing instead of relying on isRewardedVideoAvailable, which
  // holds the last reported change.
  if (!AdMediation::IsRewardedVideoAvailable()) return;
  SharedUtils::ShowMessage_TG("Showing RewardedVideo.");
  // Set before the SDK is called, so a reward event raised during the call is still paid.
  rewardOwed_ = true;
  AdMediation::ShowRewardedVideo();
}

// --- SDK events -------------------------------------------------------------------------------

void Tollgate::BannerAdLoadedEvent() {
  SharedUtils::ShowMessage_TG("Banner Loaded.");
  isBannerLoaded = true;
  // A loaded banner is kept hidden until ShowBanner displays it.
  AdMediation::HideBanner();
  if (OnBannerAdLoaded().Count() > 0) OnBannerAdLoaded().Invoke();
}

// isBannerLoaded is still false from the request, and nothing retries here: the next ShowBanner or
// IsBannerAvailable call asks again.
void Tollgate::BannerAdLoadFailedEvent(std::string error) {
  SharedUtils::ShowMessage_TG("Banner Failed to load: " + error);
}

void Tollgate::InterstitialAdReadyEvent() {
  SharedUtils::ShowMessage_TG("Interstitial Loaded.");
  isInterstitialLoaded = true;
}

// The delay counts from the close, not from the show, so time spent watching does not shorten it.
// The next advert loads during the wait.
void Tollgate::InterstitialAdClosedEvent() {
  ResetAdTimer();
  RequestInterstitial();
}

void Tollgate::RewardedVideoAvailabilityChangedEvent(bool available) {
  isRewardedVideoAvailable = available;
  SharedUtils::ShowMessage_TG("RewardedVideo Loaded.");
}

void Tollgate::RewardedVideoAdRewardedEvent(std::string /*placement*/) {
  // One payout per show, whatever the SDK repeats.
  if (!rewardOwed_) return;
  // Cleared before the listeners run, so one that starts another video at once keeps the new debt.
  rewardOwed_ = false;
  SharedUtils::ShowMessage_TG("RewardedVideo completed.");
  if (OnRewardedVideoCompleted().Count() > 0) OnRewardedVideoCompleted().Invoke();
}

// --- forwarding -------------------------------------------------------------------------------

void Tollgate::ShowConsentDialogue() {
  // The menu's privacy button may come before the consent component or its dialogue exist.
  if (!_Privacy) Initialize();
  // Tested again because Initialize returns without setting _Privacy when the object already
  // carries a consent component.
  if (_Privacy) _Privacy->ShowConsent();
}

void Tollgate::HideConsentDialogue() {
  if (_Privacy) _Privacy->HideConsent();
}

bool Tollgate::IsCrossPromoInitialized() { return _PellixAds && _PellixAds->FetchCompleted; }

void Tollgate::ShowCrosspromoIcon() {
  if (_PellixAds) _PellixAds->ShowIcon();
}
void Tollgate::HideCrosspromoIcon() {
  if (_PellixAds) _PellixAds->DestroyAd(AdTypes::ICON);
}
void Tollgate::ShowCrosspromoBanner() {
  if (_PellixAds) _PellixAds->ShowBanner();
}
void Tollgate::HideCrosspromoBanner() {
  if (_PellixAds) _PellixAds->DestroyAd(AdTypes::BANNER);
}
// Needs the finished catalogue fetch as well as the component, and returns the component's own
// answer, so a caller can fall back to something else on false.
bool Tollgate::ShowCrosspromoInterstitial() {
  return _PellixAds && _PellixAds->FetchCompleted && _PellixAds->ShowInterstitial();
}
bool Tollgate::ShowCrosspromoInterstitialVideo() {
  return _PellixAds && _PellixAds->FetchCompleted && _PellixAds->ShowInterstitialVideo();
}
void Tollgate::ShowCrosspromoVideo() {
  if (_PellixAds) _PellixAds->ShowVideo();
}
void Tollgate::HideCrosspromoVideo() {
  if (_PellixAds) _PellixAds->DestroyAd(AdTypes::VIDEO);
}
// True means the request was passed on after the fetch had completed; it does not confirm that a
// video appeared.
bool Tollgate::ShowCrosspromoVideoWithPosition(float PosX, float PosY) {
  if (!_PellixAds || !_PellixAds->FetchCompleted) return false;
  _PellixAds->ShowVideoWithPosition(PosX, PosY);
  return true;
}
void Tollgate::ShowCrosspromoNativeAd() {
  if (_PellixAds) _PellixAds->ShowNativeAd();
}
void Tollgate::HideCrosspromoNativeAd() {
  if (_PellixAds) _PellixAds->DestroyAd(AdTypes::NATIVE);
}
bool Tollgate::ShowCrosspromoNativeAdWithPosition(float PosX, float PosY) {
  if (!_PellixAds || !_PellixAds->FetchCompleted) return false;
  _PellixAds->ShowNativeAdWithPosition(PosX, PosY);
  return true;
}
void Tollgate::DestroyCrossPromo(AdTypes adtype) {
  if (_PellixAds) _PellixAds->DestroyAd(adtype);
}

// Events sent before StartAnalytics has attached the bridge are dropped, not queued.
void Tollgate::SceneLoadEvent(const std::string& LevelName) {
  if (_GameAnalytics) _GameAnalytics->SceneLoadEvent(LevelName);
}
void Tollgate::SceneLoadEvent(const std::string& LevelName, int LevelIndex) {
  if (_GameAnalytics) _GameAnalytics->SceneLoadEvent(LevelName, LevelIndex);
}
// The bridge takes level names as text, so index 7 is sent as "7".
void Tollgate::LevelStartEvent(int LevelIndex) {
  if (_GameAnalytics) _GameAnalytics->LevelStartEvent(std::to_string(LevelIndex));
}
void Tollgate::LevelWinEvent(int LevelIndex) {
  if (_GameAnalytics) _GameAnalytics->LevelWinEvent(std::to_string(LevelIndex));
}
void Tollgate::LevelFailedEvent(int LevelIndex) {
  if (_GameAnalytics) _GameAnalytics->LevelFailedEvent(std::to_string(LevelIndex));
}
void Tollgate::CrossPromoAdDisplayed(AdTypes adType, const std::string& ApplicationName) {
  if (_GameAnalytics) _GameAnalytics->CrossPromoAdDisplayed(adType, ApplicationName);
}
void Tollgate::CrossPromoAdClicked(AdTypes adType, const std::string& ApplicationName) {
  if (_GameAnalytics) _GameAnalytics->CrossPromoAdClicked(adType, ApplicationName);
}

}  // namespace mtb
