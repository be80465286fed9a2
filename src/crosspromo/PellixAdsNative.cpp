/*
 * Fills an advert that sits inside a screen and reports it as displayed. Positioned or not, an
 * advert is filled by BuildAd, which also keeps the address and name that OpenURL uses on a tap.
 */
#include "crosspromo/PellixAdsNative.h"

#include "crosspromo/CrossPromoLink.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace mtb {

void PellixAdsNative::BuildAd(Texture2D* adImage, Texture2D* adIcon, const std::string& name, const std::string& promo,
                              const std::string& url) {
  appURL = url;
  appName = name;
  if (Components.Icon) {
    Components.Icon->SetTexture(adIcon);
    // Without an icon the slot is hidden; a later build that has one shows it again.
    Components.Icon->gameObject()->SetActive(adIcon != nullptr);
  }
  if (Components.AdImage) Components.AdImage->SetTexture(adImage);
  if (Components.Name) Components.Name->SetText(name);
  if (Components.PromoText) Components.PromoText->SetText(promo);
  if (Components.DownloadBtn) {
    Components.DownloadBtn->onClick().RemoveAllListeners();
    Components.DownloadBtn->onClick().AddListener(this, &PellixAdsNative::OpenURL);
  }
  CrossPromoLink::ReportDisplayed(AdTypes::NATIVE, appName);
}

void PellixAdsNative::CreateAdWithPosition(float PosX, float PosY, Texture2D* adImage, Texture2D* adIcon,
                                           const std::string& name, const std::string& promo, const std::string& url) {
  BuildAd(adImage, adIcon, name, promo, url);
  // PosX 100 and PosY 50 give (100, 50, 0), with any earlier rotation reset. A view without
  // NativeObject is filled but not moved.
  if (NativeObject) NativeObject->transform()->SetPositionAndRotation(Vector3(PosX, PosY, 0.0f), Quaternion::identity);
}

void PellixAdsNative::OpenURL() { CrossPromoLink::OpenStorePage(AdTypes::NATIVE, appURL, appName); }

}  // namespace mtb
