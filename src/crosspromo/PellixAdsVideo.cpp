/*
 * Plays video adverts one after another: BuildAd sets a clip, starts it and stores what OpenURL
 * needs, and OnClipEnded hands the finished player to the controller to ask for the next advert.
 */
#include "crosspromo/PellixAdsVideo.h"

#include "crosspromo/CrossPromoLink.h"
#include "crosspromo/PellixAds.h"
#include "platform/core/GameObject.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/ui/Button.h"

namespace mtb {

void PellixAdsVideo::Awake() { player = GetComponent<VideoPlayer>(); }

void PellixAdsVideo::OnEnable() {
  // Paired with OnDisable, so switching the view off and on leaves one handler; two would ask for
  // two adverts at the end of one clip.
  if (player) player->loopPointReached.Add(this, &PellixAdsVideo::OnClipEnded);
}

void PellixAdsVideo::OnDisable() {
  if (player) player->loopPointReached.Remove(this, &PellixAdsVideo::OnClipEnded);
}

void PellixAdsVideo::OnClipEnded(VideoPlayer* source) {
  if (PellixAds* ads = CrossPromoLink::Controller()) ads->ShowVideo(source);
}

void PellixAdsVideo::BuildAd(const std::string& videoUrl, const std::string& name, const std::string& appurl) {
  appURL = appurl;
  appName = name;
  // The address has to be set before Play below, which would otherwise start with the earlier one.
  if (player) player->url = videoUrl;
  if (AppName) AppName->SetText(name);
  if (player) player->Play();
  if (Button* button = gameObject()->GetComponentInChildren<Button>(true)) {
    button->onClick().RemoveAllListeners();
    button->onClick().AddListener(this, &PellixAdsVideo::OpenURL);
  }
  CrossPromoLink::ReportDisplayed(AdTypes::VIDEO, appName);
}

void PellixAdsVideo::CreateAdWithPosition(float PosX, float PosY, const std::string& videoUrl, const std::string& name,
                                          const std::string& appurl) {
  BuildAd(videoUrl, name, appurl);
  // Placement is the one difference from CreateAd: z is 0 and the rotation is reset.
  if (VideoObject) VideoObject->transform()->SetPositionAndRotation(Vector3(PosX, PosY, 0.0f), Quaternion::identity);
}

void PellixAdsVideo::OpenURL() { CrossPromoLink::OpenStorePage(AdTypes::VIDEO, appURL, appName); }

}  // namespace mtb
