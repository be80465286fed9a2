#pragma once
#include <string>

#include "crosspromo/SharedEnums.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace mtb {

class PellixAds;
class TG_GameAnalytics;
class TG_PrivacyConsent;

// The process-wide mediation controller on the persistent object "Tollgate": drives the ad
// mediation SDK (banner, interstitials spaced by a real-time delay, rewarded videos), and at the
// end of its start-up attaches the cross-promotion component and the analytics bridge to its own
// object. Consent is attached first and decides when mediation starts. Screens reach it through
// AdsManager.
//
// Start-up runs one at a time: StartMediation while a fetch is running does nothing, the SDK's
// events are subscribed once, and a repeated start-up (possible only while the mediation key is
// empty) reuses the components already attached.
class Tollgate final : public Behaviour {
 public:
  static Tollgate* Instance();
  static Event<>& OnBannerAdLoaded();
  static Event<>& OnRewardedVideoCompleted();

  bool IsInitialized = false;
  bool ConsentGiven = false;
  bool isBannerLoaded = false;
  bool isInterstitialLoaded = false;
  bool isRewardedVideoAvailable = false;
  std::string MED_KEY;
  float adTimer = 30.0f;  // seconds of real time between interstitials
  bool canShowAd = false;
  Ref<TG_PrivacyConsent> _Privacy;
  Ref<PellixAds> _PellixAds;
  Ref<TG_GameAnalytics> _GameAnalytics;

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

  // Start-up and timing.
  void Initialize();
  void StartMediation();
  void InitializeMediation();
  void SetMediationKey();
  void SetGDPRConsent();
  Routine StartAdTimer();
  void ResetAdTimer();
  void StartCrosspromo();
  void StartAnalytics();
  Routine FetchMediationData();
  bool isFetchingMediationData() const { return fetching_; }

  // Network adverts.
  void RequestBanner();
  bool IsBannerAvailable();
  void ShowBanner();
  void HideBanner();
  void RequestInterstitial();
  bool IsInterstitialAvailable();
  bool ShowInterstitial();
  bool IsRewardedVideoAvailable();
  void ShowRewardedVideo();

  // Forwarding (each does nothing while its component is absent).
  void ShowConsentDialogue();
  void HideConsentDialogue();
  bool IsCrossPromoInitialized();
  void ShowCrosspromoIcon();
  void HideCrosspromoIcon();
  void ShowCrosspromoBanner();
  void HideCrosspromoBanner();
  bool ShowCrosspromoInterstitial();
  bool ShowCrosspromoInterstitialVideo();
  void ShowCrosspromoVideo();
  void HideCrosspromoVideo();
  bool ShowCrosspromoVideoWithPosition(float PosX, float PosY);
  void ShowCrosspromoNativeAd();
  void HideCrosspromoNativeAd();
  bool ShowCrosspromoNativeAdWithPosition(float PosX, float PosY);
  void DestroyCrossPromo(AdTypes adtype);
  void SceneLoadEvent(const std::string& LevelName);
  void SceneLoadEvent(const std::string& LevelName, int LevelIndex);
  void LevelStartEvent(int LevelIndex);
  void LevelWinEvent(int LevelIndex);
  void LevelFailedEvent(int LevelIndex);
  void CrossPromoAdDisplayed(AdTypes adType, const std::string& ApplicationName);
  void CrossPromoAdClicked(AdTypes adType, const std::string& ApplicationName);

  // SDK event handlers.
  void BannerAdLoadedEvent();
  void BannerAdLoadFailedEvent(std::string error);
  void InterstitialAdReadyEvent();
  void InterstitialAdClosedEvent();
  void RewardedVideoAvailabilityChangedEvent(bool available);
  void RewardedVideoAdRewardedEvent(std::string placement);

  // The install-attribution key: configuration "attributionApiKey", never logged.
  static std::string AttributionApiKey();

 private:
  Coroutine adTimerRoutine_;
  bool fetching_ = false;
  bool subscribed_ = false;
  bool rewardOwed_ = false;
};

}  // namespace mtb
