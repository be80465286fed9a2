/*
 * Shows one icon advert, then asks the controller for the next when a wait runs out: CreateAd
 * starts the wait, and IconTimer ends it with ShowIcon.
 */
#include "crosspromo/PellixAdsIcon.h"

#include "crosspromo/CrossPromoLink.h"
#include "crosspromo/PellixAds.h"

namespace mtb {

void PellixAdsIcon::CreateAd(Texture2D* adIcon, const std::string& name, const std::string& url) {
  appURL = url;
  appName = name;
  if (Components.Icon) Components.Icon->SetTexture(adIcon);
  if (Components.Name) Components.Name->SetText(name);
  if (Components.DownloadBtn) {
    Components.DownloadBtn->onClick().RemoveAllListeners();
    Components.DownloadBtn->onClick().AddListener(this, &PellixAdsIcon::OpenURL);
  }
  // Two CreateAd calls on one view would otherwise leave two waits running, each ending in its own
  // ShowIcon.
  StopCoroutine(timer_);
  timer_ = StartCoroutine(IconTimer());
  CrossPromoLink::ReportDisplayed(AdTypes::ICON, appName);
}

Routine PellixAdsIcon::IconTimer() {
  co_await WaitForSeconds(IconTime);
  if (PellixAds* ads = CrossPromoLink::Controller()) ads->ShowIcon();
}

void PellixAdsIcon::OpenURL() { CrossPromoLink::OpenStorePage(AdTypes::ICON, appURL, appName); }

}  // namespace mtb
