#pragma once
#include "crosspromo/SharedEnums.h"
#include "platform/core/Behaviour.h"

namespace mtb {

// The cross-promotion component as the mediation controller calls it. This stand-in has no
// catalogue yet: FetchCompleted stays false and every show or destroy does nothing, so each
// cross-promotion turn falls back to the network interstitial.
class PellixAds : public Behaviour {
 public:
  bool FetchCompleted = false;

  virtual void PellixAdsInit() {}
  virtual void ShowIcon() {}
  virtual void ShowBanner() {}
  // False when nothing was shown, so the caller can fall back.
  virtual bool ShowInterstitial() { return false; }
  virtual bool ShowInterstitialVideo() { return false; }
  virtual void ShowVideo() {}
  virtual void ShowVideoWithPosition(float /*PosX*/, float /*PosY*/) {}
  virtual void ShowNativeAd() {}
  virtual void ShowNativeAdWithPosition(float /*PosX*/, float /*PosY*/) {}
  virtual void DestroyAd(AdTypes /*adType*/) {}
};

}  // namespace mtb
