#pragma once
#include <string>

#include "crosspromo/ViewParts.h"
#include "platform/core/Behaviour.h"
#include "platform/render/Texture2D.h"

namespace mtb {

// A banner with the app's icon, name and one of its promo messages.
class PellixAdsBanner final : public Behaviour {
 public:
  InterstitialData Components;
  std::string appURL;
  std::string appName;

  void CreateAd(Texture2D* adIcon, const std::string& name, const std::string& promo, const std::string& url);
  void OpenURL();
  void CloseInterstitial();  // removes the banner
};

}  // namespace mtb
