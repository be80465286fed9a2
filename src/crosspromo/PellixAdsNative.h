/*
 * Declares a view that one shared routine fills, after which it can be placed at given
 * coordinates; filling it also stores what a later tap needs.
 */
#pragma once
#include <string>

#include "crosspromo/ViewParts.h"
#include "platform/core/Behaviour.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/RectTransform.h"

namespace mtb {

// An advert embedded in a screen: picture, icon, name and promo message.
class PellixAdsNative final : public Behaviour {
 public:
  InterstitialData Components;
  Ref<RectTransform> NativeObject;  // placed by CreateAdWithPosition
  // Kept from the last build, because OpenURL takes no arguments.
  std::string appURL;
  std::string appName;

  void BuildAd(Texture2D* adImage, Texture2D* adIcon, const std::string& name, const std::string& promo,
               const std::string& url);
  // Fills the view and leaves its position as it is.
  void CreateAd(Texture2D* adImage, Texture2D* adIcon, const std::string& name, const std::string& promo,
                const std::string& url) {
    BuildAd(adImage, adIcon, name, promo, url);
  }
  void CreateAdWithPosition(float PosX, float PosY, Texture2D* adImage, Texture2D* adIcon, const std::string& name,
                            const std::string& promo, const std::string& url);
  void OpenURL();
};

}  // namespace mtb
