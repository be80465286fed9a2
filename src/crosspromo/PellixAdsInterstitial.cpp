/*
 * Fills a full-screen picture advert and holds its close button back until a countdown has run.
 * CreateAd resets Timer and locks the button, Update advances Timer each frame and then unlocks
 * it, and CloseInterstitial hands the removal to the controller.
 */
#include "crosspromo/PellixAdsInterstitial.h"

#include "crosspromo/CrossPromoLink.h"
#include "crosspromo/PellixAds.h"
#include "platform/core/Time.h"

namespace mtb {

// At a time scale of 0.5 the countdown follows the slowed game, so its 3 s take 6 s of real time.
float CountdownDeltaTime() { return Time::timeScale() > 0.0f ? Time::deltaTime() : Time::unscaledDeltaTime(); }

void PellixAdsInterstitial::CreateAd(Texture2D* adImage, Texture2D* adIcon, const std::string& name,
                                     const std::string& promo, const std::string& url) {
  appURL = url;
  appName = name;
  if (Components.Icon) {
    Components.Icon->SetTexture(adIcon);
    Components.Icon->gameObject()->SetActive(adIcon != nullptr);  // a failed project icon is left out
  }
  if (Components.AdBG) Components.AdBG->SetTexture(adImage);
  if (Components.AdImage) Components.AdImage->SetTexture(adImage);
  if (Components.Name) Components.Name->SetText(name);
  if (Components.PromoText) Components.PromoText->SetText(promo);
  if (Components.CloseBtn) Components.CloseBtn->SetInteractable(false);
  Timer = 0;
  if (Components.DownloadBtn) {
    Components.DownloadBtn->onClick().RemoveAllListeners();
    Components.DownloadBtn->onClick().AddListener(this, &PellixAdsInterstitial::OpenURL);
  }
  if (Components.CloseBtn) {
    Components.CloseBtn->onClick().RemoveAllListeners();
    Components.CloseBtn->onClick().AddListener(this, &PellixAdsInterstitial::CloseInterstitial);
  }
  CrossPromoLink::ReportDisplayed(AdTypes::INTERSTITIAL, appName);
}

void PellixAdsInterstitial::Update() {
  // The frame that passes the limit only counts: from 2.99 a step of 0.02 gives 3.01, and the next
  // frame cuts Timer back to 3 and unlocks the button.
  if (Timer < kCloseSeconds) {
    Timer += CountdownDeltaTime();
    if (Components.CloseFill) Components.CloseFill->SetFillAmount(Timer / kCloseSeconds);
  } else {
    Timer = kCloseSeconds;
    if (Components.CloseFill) Components.CloseFill->SetFillAmount(1.0f);
    if (Components.CloseBtn) Components.CloseBtn->SetInteractable(true);
  }
}

void PellixAdsInterstitial::OpenURL() { CrossPromoLink::OpenStorePage(AdTypes::INTERSTITIAL, appURL, appName); }

void PellixAdsInterstitial::CloseInterstitial() {
  // Without a controller the view destroys its own root, so the button still closes the advert.
  if (PellixAds* ads = CrossPromoLink::Controller()) ads->DestroyAd(AdTypes::INTERSTITIAL);
  else Object::Destroy(CrossPromoLink::AdvertRoot(this));
}

}  // namespace mtb
