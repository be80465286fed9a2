/*
 * Fills a banner view with one advert, wires its download button to the store page and reports the
 * display. CreateAd keeps the address and name, which OpenURL passes on at a later tap.
 */
#include "crosspromo/PellixAdsBanner.h"

#include "crosspromo/CrossPromoLink.h"
#include "platform/core/GameObject.h"

namespace mtb {

void PellixAdsBanner::CreateAd(Texture2D* adIcon, const std::string& name, const std::string& promo,
                               const std::string& url) {
  appURL = url;
  appName = name;
  if (Components.Icon) Components.Icon->SetTexture(adIcon);
  if (Components.Name) Components.Name->SetText(name);
  if (Components.PromoText) Components.PromoText->SetText(promo);
  if (Components.DownloadBtn) {
    // A view built twice would otherwise hold two listeners and open the page twice on one tap.
    Components.DownloadBtn->onClick().RemoveAllListeners();
    Components.DownloadBtn->onClick().AddListener(this, &PellixAdsBanner::OpenURL);
  }
  CrossPromoLink::ReportDisplayed(AdTypes::BANNER, appName);
}

void PellixAdsBanner::OpenURL() { CrossPromoLink::OpenStorePage(AdTypes::BANNER, appURL, appName); }

void PellixAdsBanner::CloseInterstitial() { Object::Destroy(CrossPromoLink::AdvertRoot(this)); }

}  // namespace mtb
