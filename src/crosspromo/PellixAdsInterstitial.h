#pragma once
#include <string>

#include "crosspromo/ViewParts.h"
#include "platform/core/Behaviour.h"
#include "platform/render/Texture2D.h"

namespace mtb {

// A full-screen picture advert; its close button becomes usable after 3 s.
class PellixAdsInterstitial final : public Behaviour {
 public:
  InterstitialData Components;
  float Timer = 0;  // seconds since shown, up to kCloseSeconds
  std::string appURL;
  std::string appName;

  void CreateAd(Texture2D* adImage, Texture2D* adIcon, const std::string& name, const std::string& promo,
                const std::string& url);
  void OpenURL();
  void CloseInterstitial();
  void Update() override;

  static constexpr float kCloseSeconds = 3.0f;
};

// Frame time of the close countdowns: game time, or real time while the game stands still (a
// time scale of 0 would otherwise keep the advert on screen for good).
float CountdownDeltaTime();

}  // namespace mtb
