#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoPlayer.h"

namespace mtb {

// A looping video advert: each finished clip is followed by the next one in rotation.
class PellixAdsVideo final : public Behaviour {
 public:
  Ref<Text> AppName;
  Ref<VideoPlayer> player;
  std::string appURL;
  std::string appName;
  Ref<RectTransform> VideoObject;  // placed by CreateAdWithPosition

  void BuildAd(const std::string& videoUrl, const std::string& name, const std::string& appurl);
  void CreateAd(const std::string& videoUrl, const std::string& name, const std::string& appurl) {
    BuildAd(videoUrl, name, appurl);
  }
  void CreateAdWithPosition(float PosX, float PosY, const std::string& videoUrl, const std::string& name,
                            const std::string& appurl);
  void OpenURL();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnClipEnded(VideoPlayer* source);
};

}  // namespace mtb
