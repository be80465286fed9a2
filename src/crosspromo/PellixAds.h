#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "crosspromo/CatalogueAnswers.h"
#include "crosspromo/CrossPromoRecords.h"
#include "crosspromo/SharedEnums.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Prefab.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"
#include "platform/render/Texture2D.h"

namespace mtb {

class PellixAdsIcon;
class PellixAdsBanner;
class PellixAdsNative;
class PellixAdsVideo;
class VideoPlayer;
class WebForm;
class WebRequest;

// The maker's own adverts for its other apps. Attached to the mediation controller's object at
// the end of its start-up: fetches the promoted projects and their media from the product server,
// keeps the projects with both an icon and an interstitial picture, removes media folders of
// projects that left the catalogue, downloads what is missing, then shows the six advert kinds in
// rotation. Media live at <data>/<Project>/<file>; nothing is written anywhere else.
// The show operations are virtual so a test can stand in a catalogue of its own.
class PellixAds : public Behaviour {
 public:
  std::vector<CrossPromoData> crossPromoData;
  std::vector<CrossPromoURL> crossPromoURLs;
  int currentIcon = -1;
  int currentBanner = -1;
  int currentInterstitial = -1;  // shared by the picture and the video interstitial
  int currentNative = -1;
  int currentVideo = -1;
  int currentBannerProject = -1;
  int currentInterstitialProject = -1;
  int currentNativeProject = -1;
  const Prefab* IconTemplate = nullptr;
  const Prefab* BannerTemplate = nullptr;
  const Prefab* InterstitialTemplate = nullptr;
  const Prefab* InterstitialVideoTemplate = nullptr;
  const Prefab* NativeAdTemplate = nullptr;
  const Prefab* VideoAdTemplate = nullptr;
  bool FetchCompleted = false;
  Ref<PellixAdsIcon> iconAdView;
  Ref<PellixAdsBanner> bannerAdView;
  Ref<PellixAdsNative> nativeAdView;
  Ref<PellixAdsVideo> videoAdView;
  Ref<Texture2D> icon;
  Ref<Texture2D> interstitialAd;
  Ref<Texture2D> interstitialVideoAd;  // never filled: video interstitials stream
  Ref<Texture2D> nativeAd;

  // The product server's base address followed by "/pellixads/ads/".
  static std::string AdDownloadBaseLink();
  // The clip every video interstitial streams.
  static std::string FallbackVideoAddress();
  static inline Event<> OnPellixAdsLoaded;
  static inline Event<VideoPlayer*> OnPellixAdsVideoLoaded;

  virtual void PellixAdsInit();
  void CacheAdTemplates();
  void CleanExtraAds();
  bool IsAdEligible(int project, const std::vector<CrossPromoURL>& entries);

  void SelectNextAd(AdTypes adType, int currentIndex);
  Texture2D* GetIcon(int projectID);          // null (with a warning) when its file is missing or not an image
  Texture2D* GetInterstitial(int ProjectID);  // the entry at currentInterstitial
  std::string GetPromoText(int ProjectID);    // "" for a project without messages
  void OnSceneChanged(Scene current, Scene next);

  virtual void ShowIcon();
  virtual void ShowBanner();
  virtual bool ShowInterstitial();       // false when nothing could be shown
  virtual bool ShowInterstitialVideo();  // false when nothing could be shown
  virtual void ShowNativeAd();
  virtual void ShowNativeAdWithPosition(float PosX, float PosY);
  virtual void ShowVideo(VideoPlayer* player = nullptr);
  virtual void ShowVideoWithPosition(float PosX, float PosY);
  virtual void DestroyAd(AdTypes adType);

  // What the last start did, for `mtb promo sync` and tests.
  struct FetchReport {
    std::string catalogue = "not-run";  // ok, transport-error, refused, no-promo, malformed, empty, no-project-id
    std::vector<DroppedMedia> dropped;
    std::vector<std::string> downloaded;
    std::vector<std::string> kept;  // on disk already
    std::vector<std::pair<std::string, std::string>> failed;  // file link, why
    std::vector<std::string> deleted;  // folders
    bool finished = false;              // the routine ended (fetched or stopped)
  };
  const FetchReport& report() const { return report_; }

  // The advert a show put on screen last (index -1: none since ForgetShown).
  struct ShownAd {
    AdTypes kind = AdTypes::ICON;
    int index = -1;
    int project = -1;
    std::string name;
    std::string promo;
  };
  const ShownAd& lastShown() const { return lastShown_; }
  void ForgetShown() { lastShown_ = ShownAd(); }
  // What the rotation of `kind` would show next, without moving it (index -1: nothing).
  ShownAd PeekNext(AdTypes kind) const;

  // Download caps; the configuration sets them at PellixAdsInit.
  struct Limits {
    size_t maxAnswerBytes = 1u << 20;
    size_t maxFileBytes = 32u << 20;
    size_t maxBytesPerStart = 256u << 20;
    float connectTimeoutSeconds = 10;
    float totalTimeoutSeconds = 30;
  };
  Limits limits;

  void OnDestroy() override;

 private:
  Routine InitializePellixAds();
  Routine ConfigureBaseAds();
  Routine DownloadAds();
  void Stop(const std::string& status);
  // A post to the product server under the answer and time limits.
  std::shared_ptr<WebRequest> ServerPost(const char* path, const WebForm& form) const;
  void ApplyLimits(WebRequest& request, size_t maxBodyBytes) const;
  // Each says why the fetch ends and ends it; the first only when the request failed.
  bool StoppedOnTransportError(const WebRequest& request);
  void StopRefused(const char* path, const std::string& answer, const std::string& status);
  void StopMalformed(const char* path, const std::string& why);
  // Before the catalogue is fetched, queues `show` for when it is and says no; after, withdraws
  // the waiting show of `kind` and rotates to a usable entry.
  bool ReadyToShow(AdTypes kind, void (PellixAds::*show)());
  void RaiseLoaded();
  // Rotates `kind` until an entry whose file is usable comes up, at most once round. False when
  // the kind has no entry or none is usable.
  bool RotateToUsable(AdTypes kind);
  int KindIndex(AdTypes kind) const;
  bool EntryUsable(AdTypes kind, int index);
  void Withdraw(AdTypes kind);
  void Release(Ref<Texture2D>& texture);
  Texture2D* Decode(const CrossPromoURL& entry, int width, int height, std::string_view label);
  std::string MediaPath(const CrossPromoURL& entry) const;

  void NoteShown(AdTypes kind, int index, const std::string& promo);

  FetchReport report_;
  ShownAd lastShown_;
  bool started_ = false;
  bool raisingLoaded_ = false;
  std::vector<AdTypes> deferredWithdrawals_;
  size_t downloadedBytes_ = 0;
};

}  // namespace mtb
