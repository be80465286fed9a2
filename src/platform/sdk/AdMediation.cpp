/*
 * Forwards the game's ad calls to the house ad network and keeps what outlives a single call: the
 * consent flag, the initialised flag, the network reference and the events. The ad commands record
 * themselves first and then ask Network() for the backend, which stays null until Init has
 * accepted a key. An ad request made too early is therefore visible in the record but has no other
 * effect. The event accessors hand out references into the same state, so subscribing works before
 * Init.
 */
#include "platform/sdk/AdMediation.h"

#include "platform/core/PerEngine.h"
#include "platform/core/Ref.h"
#include "platform/sdk/ServiceCalls.h"
#include "platform/sdk/houseads/HouseAdNetwork.h"

namespace mtb {
namespace {

struct State {
  bool consent = false;
  bool initialized = false;
  Ref<HouseAdNetwork> network;
  Event<> bannerLoaded;
  Event<std::string> bannerLoadFailed;
  Event<> interstitialReady;
  Event<> interstitialClosed;
  Event<bool> rewardedAvailability;
  Event<std::string> rewarded;
};

State& Current() {
  static PerEngine<State> state;
  return *state;
}

void Record(std::string_view op, std::string_view arg = {}) { ServiceCalls::Record("mediation", op, arg); }

// Calls before Init reach no network, as with the real SDK.
HouseAdNetwork* Network() {
  State& s = Current();
  if (!s.initialized) return nullptr;
  // Looked up on first need and again whenever the reference tests empty; otherwise the held one
  // is reused.
  if (!s.network) s.network = &HouseAdNetwork::Get();
  return s.network.Get();
}

}  // namespace

const char* BannerSizeName(MediationBannerSize size) {
  switch (size) {
    case MediationBannerSize::Banner: return "BANNER";
    case MediationBannerSize::Large: return "LARGE";
    case MediationBannerSize::Rectangle: return "RECTANGLE";
    case MediationBannerSize::Smart: return "SMART";
  }
  // Reached only by a value outside the enumerators, which is then named like Smart.
  return "SMART";
}

void AdMediation::SetConsent(bool consent) {
  Record("SetConsent", consent ? "true" : "false");
  Current().consent = consent;
}

void AdMediation::ValidateIntegration() { Record("ValidateIntegration"); }

void AdMediation::Init(const std::string& appKey) {
  // The app key identifies the game to the network; it is not a secret, but it is not logged.
  Record("Init", appKey.empty() ? "" : "key");
  State& s = Current();
  // A repeated Init or an empty key is recorded but changes nothing; after an empty key, a later
  // call with a real one still starts the SDK.
  if (s.initialized || appKey.empty()) return;
  // Set before Network() is called, since that returns null while the flag is false and the next
  // line dereferences the result.
  s.initialized = true;
  Network()->StartRewardedLoading();
}

bool AdMediation::IsInitialized() { return Current().initialized; }

void AdMediation::LoadBanner(MediationBannerSize size, int position) {
  Record("LoadBanner", std::string(BannerSizeName(size)) + " " + std::to_string(position));
  if (HouseAdNetwork* n = Network()) n->LoadBanner(size, position);
}

void AdMediation::DisplayBanner() {
  Record("DisplayBanner");
  if (HouseAdNetwork* n = Network()) n->DisplayBanner();
}

void AdMediation::HideBanner() {
  Record("HideBanner");
  if (HouseAdNetwork* n = Network()) n->HideBanner();
}

void AdMediation::DestroyBanner() {
  Record("DestroyBanner");
  if (HouseAdNetwork* n = Network()) n->DestroyBanner();
}

void AdMediation::LoadInterstitial() {
  Record("LoadInterstitial");
  if (HouseAdNetwork* n = Network()) n->LoadInterstitial();
}

void AdMediation::ShowInterstitial() {
  Record("ShowInterstitial");
  if (HouseAdNetwork* n = Network()) n->ShowInterstitial();
}

bool AdMediation::IsRewardedVideoAvailable() {
  HouseAdNetwork* n = Network();
  // False before Init; unlike the commands, this query leaves no record.
  return n && n->IsRewardedVideoAvailable();
}

void AdMediation::ShowRewardedVideo() {
  Record("ShowRewardedVideo");
  if (HouseAdNetwork* n = Network()) n->ShowRewardedVideo();
}

void AdMediation::OnApplicationPause(bool paused) { Record("OnApplicationPause", paused ? "true" : "false"); }

bool AdMediation::consent() { return Current().consent; }

Event<>& AdMediation::onBannerAdLoaded() { return Current().bannerLoaded; }
Event<std::string>& AdMediation::onBannerAdLoadFailed() { return Current().bannerLoadFailed; }
Event<>& AdMediation::onInterstitialAdReady() { return Current().interstitialReady; }
Event<>& AdMediation::onInterstitialAdClosed() { return Current().interstitialClosed; }
Event<bool>& AdMediation::onRewardedVideoAvailabilityChanged() { return Current().rewardedAvailability; }
Event<std::string>& AdMediation::onRewardedVideoAdRewarded() { return Current().rewarded; }

}  // namespace mtb
