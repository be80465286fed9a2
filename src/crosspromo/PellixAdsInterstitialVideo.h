#pragma once
#include <string>

#include "crosspromo/ViewParts.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/render/Texture2D.h"
#include "platform/video/VideoPlayer.h"

namespace mtb {

// A full-screen video advert streamed from the product server. Its close button shows 5 s after
// playback starts; at the end a replay button shows.
class PellixAdsInterstitialVideo final : public Behaviour {
 public:
  InterstitialData Components;
  Ref<GameObject> LoaderPanel;
  Ref<GameObject> ReplayButton;
  Ref<Text> VideoTimer;
  Ref<VideoPlayer> player;
  float CloseTimer = -1;     // seconds of playback, up to kCloseSeconds; -1 until the clip plays
  double videoTimer = 0;     // seconds left
  double videoMaxTimer = 0;  // the clip's length
  std::string videoURL;      // not used
  std::string appURL;
  std::string appName;

  void CreateAd(Texture2D* adIcon, const std::string& name, const std::string& promo, const std::string& url,
                const std::string& videoAddress);
  void OnVideoLoaded(VideoPlayer* source);
  void OnVideoEnded(VideoPlayer* source);
  void ReplayVideo();
  void OpenURL();
  void CloseInterstitial();

  void Awake() override;
  void Update() override;

  static constexpr float kCloseSeconds = 5.0f;
  static constexpr const char* kBuiltInName = "Pebble Brigade";

 private:
  void OnVideoFailed(VideoPlayer* source, const std::string& why);
  void ShowCloseButton();
};

}  // namespace mtb
