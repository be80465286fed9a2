/*
 * Runs a full-screen video advert from loading to closing. CreateAd hands the clip to the player
 * and waits; OnVideoLoaded starts playback and two countdowns, one for the close button and one
 * for the time left, which Update advances each frame. A failed load skips the countdowns and
 * offers the close button instead, and ReplayVideo restarts both.
 */
#include "crosspromo/PellixAdsInterstitialVideo.h"

#include <cmath>

#include "crosspromo/CrossPromoLink.h"
#include "crosspromo/PellixAds.h"
#include "crosspromo/PellixAdsInterstitial.h"
#include "crosspromo/SharedUtils.h"

namespace mtb {

void PellixAdsInterstitialVideo::Awake() {
  // CreateAd skips the clip when player is null, so the component has to be found first.
  player = GetComponent<VideoPlayer>();
  // The view starts with the built-in advert; ShowInterstitialVideo rebuilds it at once.
  CreateAd(nullptr, kBuiltInName, "", "", PellixAds::FallbackVideoAddress());
}

void PellixAdsInterstitialVideo::CreateAd(Texture2D* adIcon, const std::string& name, const std::string& promo,
                                          const std::string& url, const std::string& videoAddress) {
  if (LoaderPanel) LoaderPanel->SetActive(true);
  if (ReplayButton) ReplayButton->SetActive(false);
  appURL = url;
  appName = name;
  if (Components.Icon) {
    Components.Icon->SetTexture(adIcon);
    Components.Icon->gameObject()->SetActive(adIcon != nullptr);
  }
  // While this is -1 Update does not count, so the close button stays hidden through a slow load.
  CloseTimer = -1;
  if (player) {
    player->url = videoAddress;
    // CreateAd runs in Awake and again for the advert to show; removing first keeps one handler
    // per event. Both handlers are in place before Prepare, so its outcome cannot arrive unheard.
    player->prepareCompleted.Remove(this, &PellixAdsInterstitialVideo::OnVideoLoaded);
    player->prepareCompleted.Add(this, &PellixAdsInterstitialVideo::OnVideoLoaded);
    player->errorReceived.Remove(this, &PellixAdsInterstitialVideo::OnVideoFailed);
    player->errorReceived.Add(this, &PellixAdsInterstitialVideo::OnVideoFailed);
    player->Prepare();
  }
  if (Components.Name) Components.Name->SetText(name);
  if (Components.PromoText) Components.PromoText->SetText(promo);
  if (Components.CloseBtn) Components.CloseBtn->gameObject()->SetActive(false);
  if (Components.DownloadBtn) {
    Components.DownloadBtn->onClick().RemoveAllListeners();
    Components.DownloadBtn->onClick().AddListener(this, &PellixAdsInterstitialVideo::OpenURL);
  }
  if (Components.CloseBtn) {
    Components.CloseBtn->onClick().RemoveAllListeners();
    Components.CloseBtn->onClick().AddListener(this, &PellixAdsInterstitialVideo::CloseInterstitial);
  }
  CrossPromoLink::ReportDisplayed(AdTypes::INTERSTITIALVIDEO, appName);
}

void PellixAdsInterstitialVideo::OnVideoLoaded(VideoPlayer* source) {
  if (LoaderPanel) LoaderPanel->SetActive(false);
  if (source) source->Play();
  if (ReplayButton) ReplayButton->SetActive(false);
  if (source) {
    source->loopPointReached.Remove(this, &PellixAdsInterstitialVideo::OnVideoEnded);
    source->loopPointReached.Add(this, &PellixAdsInterstitialVideo::OnVideoEnded);
  }
  CloseTimer = 0;
  // With no source the length is 0: the time-left countdown stays idle, but the close countdown
  // still runs.
  videoTimer = videoMaxTimer = source ? source->length() : 0.0;
  if (source) source->prepareCompleted.Remove(this, &PellixAdsInterstitialVideo::OnVideoLoaded);
}

void PellixAdsInterstitialVideo::OnVideoEnded(VideoPlayer* source) {
  if (source) source->loopPointReached.Remove(this, &PellixAdsInterstitialVideo::OnVideoEnded);
  if (VideoTimer) VideoTimer->gameObject()->SetActive(false);
  if (ReplayButton) ReplayButton->SetActive(true);
}

// Without a clip the advert could never be closed: offer the close button at once.
void PellixAdsInterstitialVideo::OnVideoFailed(VideoPlayer* source, const std::string& why) {
  if (source) source->errorReceived.Remove(this, &PellixAdsInterstitialVideo::OnVideoFailed);
  SharedUtils::ShowWarning_TG("Video interstitial of " + appName + ": the clip did not load (" + why +
                              "), offering the close button");
  if (LoaderPanel) LoaderPanel->SetActive(false);
  if (VideoTimer) VideoTimer->gameObject()->SetActive(false);
  // CloseTimer is still -1 when the clip fails to load, so Update would not bring up the button by
  // itself.
  ShowCloseButton();
}

void PellixAdsInterstitialVideo::ShowCloseButton() {
  if (!Components.CloseBtn) return;
  Components.CloseBtn->gameObject()->SetActive(true);
  Components.CloseBtn->SetInteractable(true);
}

void PellixAdsInterstitialVideo::Update() {
  const float dt = CountdownDeltaTime();
  // The exact float comparison works because -1 is only ever assigned; counting starts at 0 and
  // adds frame time.
  if (CloseTimer != -1) {
    if (CloseTimer < kCloseSeconds) {
      CloseTimer += dt;
    } else {
      CloseTimer = kCloseSeconds;
      ShowCloseButton();
    }
  }
  // With 15 s left of a 20 s clip, CloseFill is set to 0.75 and the text to 15; 2.4 s left reads
  // 2. The last step can go below 0, which the text shows as 0 until the next frame resets the
  // field.
  if (videoTimer > 0) {
    videoTimer -= dt;
    if (Components.CloseFill && videoMaxTimer > 0)
      Components.CloseFill->SetFillAmount(static_cast<float>(videoTimer / videoMaxTimer));
    if (VideoTimer) VideoTimer->SetText(std::to_string(std::lround(std::max(0.0, videoTimer))));
  } else {
    videoTimer = 0;
  }
}

void PellixAdsInterstitialVideo::ReplayVideo() {
  if (player) {
    player->Rewind();
    player->Play();
  }
  // Restarts the count but hides nothing: a close button already on screen stays usable during the
  // replay.
  CloseTimer = 0;
  videoTimer = videoMaxTimer = player ? player->length() : 0.0;
  if (ReplayButton) ReplayButton->SetActive(false);
  // OnVideoEnded hid this text and removed itself from the player, so both are put back here.
  if (VideoTimer) VideoTimer->gameObject()->SetActive(true);
  if (player) {
    player->loopPointReached.Remove(this, &PellixAdsInterstitialVideo::OnVideoEnded);
    player->loopPointReached.Add(this, &PellixAdsInterstitialVideo::OnVideoEnded);
  }
}

void PellixAdsInterstitialVideo::OpenURL() {
  CrossPromoLink::OpenStorePage(AdTypes::INTERSTITIALVIDEO, appURL, appName);
}

void PellixAdsInterstitialVideo::CloseInterstitial() {
  // The texture is rebuilt at its own size before the advert, and the player with it, is given up
  // for removal.
  if (player && player->targetTexture)
    player->targetTexture->Reinitialize(player->targetTexture->width(), player->targetTexture->height());
  if (PellixAds* ads = CrossPromoLink::Controller()) ads->DestroyAd(AdTypes::INTERSTITIALVIDEO);
  else Object::Destroy(CrossPromoLink::AdvertRoot(this));
}

}  // namespace mtb
