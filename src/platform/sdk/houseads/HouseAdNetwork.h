#pragma once
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/sdk/AdMediation.h"

namespace mtb {

class Button;

// How the house network answers, from the configuration's houseAds keys.
struct HouseAdTuning {
  double loadSeconds = 1;    // real time until a load answers
  double fill = 1;           // chance that a load is filled, 0…1
  std::string failText = "No fill";
  double rewardSeconds = 5;  // real time a rewarded video must stay open to pay
  static HouseAdTuning FromConfig();
};

// The house ad network behind AdMediation: lives on the persistent canvas root "HouseAds" with
// the placeholders "Banner" (a strip of the requested size at the top or bottom, shown and
// hidden by activating it), "Interstitial" and "Rewarded" (full screen, each with a "Close"
// button). Loads answer after tuning.loadSeconds of real time and are filled by chance from a
// generator seeded with the run's seed; a full-screen load shows once.
class HouseAdNetwork final : public Behaviour {
 public:
  static HouseAdNetwork& Get();  // created on first use
  static HouseAdNetwork* Find();

  void Awake() override;
  void Update() override;

  void LoadBanner(MediationBannerSize size, int position);
  void DisplayBanner();
  void HideBanner();
  void DestroyBanner();
  void LoadInterstitial();
  void ShowInterstitial();
  void StartRewardedLoading();
  bool IsRewardedVideoAvailable() const { return rewardedReady_; }
  void ShowRewardedVideo();

  void CloseInterstitial();
  void CloseRewarded();

  bool bannerLoaded() const { return bannerLoaded_; }
  bool interstitialReady() const { return interstitialReady_; }
  HouseAdTuning tuning;

 private:
  struct Pending {
    double dueRealTime;
    std::function<void()> answer;
  };
  struct Queued {
    int frame;  // raised on a later frame than this one
    std::function<void()> raise;
  };
  void After(double seconds, std::function<void()> answer);
  void Raise(std::function<void()> raise);
  bool Filled();
  GameObject* FullScreen(const char* name, void (HouseAdNetwork::*onClose)());

  std::vector<Pending> pending_;
  std::vector<Queued> queued_;
  std::mt19937 fill_;
  Ref<GameObject> banner_;
  Ref<GameObject> interstitial_;
  Ref<GameObject> rewarded_;
  bool bannerLoaded_ = false;
  bool interstitialReady_ = false;
  bool rewardedReady_ = false;
  bool rewardedLoading_ = false;
  bool rewardPaid_ = false;
  double rewardedShownAt_ = -1;
};

}  // namespace mtb
