#pragma once
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace mtb {

// The standard banner sizes of the ad-mediation SDK.
enum class MediationBannerSize { Banner, Large, Rectangle, Smart };
const char* BannerSizeName(MediationBannerSize size);

// Banner position codes of the SDK.
constexpr int kBannerPositionTop = 1;
constexpr int kBannerPositionBottom = 2;

// The ad-mediation SDK as the game uses it: consent flag, start-up with an app key, one banner,
// interstitials and rewarded videos, and their events. Events are raised on a later frame, never
// inside the call that caused them. The backend is our house ad network (headless and desktop
// alike, no network): its placeholders are drawn by our own UI under the canvas "HouseAds".
//
// Every call is recorded (service "mediation" of the service call record) so tests and scripts
// can check what the game asked of the SDK, and in which order.
class AdMediation {
 public:
  static void SetConsent(bool consent);
  static void ValidateIntegration();
  static void Init(const std::string& appKey);
  static bool IsInitialized();

  static void LoadBanner(MediationBannerSize size, int position);
  static void DisplayBanner();
  static void HideBanner();
  static void DestroyBanner();
  static void LoadInterstitial();
  static void ShowInterstitial();
  static bool IsRewardedVideoAvailable();
  static void ShowRewardedVideo();
  static void OnApplicationPause(bool paused);

  static Event<>& onBannerAdLoaded();
  static Event<std::string>& onBannerAdLoadFailed();  // the error's text
  static Event<>& onInterstitialAdReady();
  static Event<>& onInterstitialAdClosed();
  static Event<bool>& onRewardedVideoAvailabilityChanged();
  static Event<std::string>& onRewardedVideoAdRewarded();  // the placement's name

  // The consent flag the SDK holds (false until set).
  static bool consent();
};

}  // namespace mtb
