/*
 * Acts as an advert network with plain UI panels for banners, interstitials and rewarded videos,
 * and reports through the AdMediation events. A load puts an answer with a due time in pending_,
 * and Update runs it once that time has come. Events go through queued_ and are raised by Update
 * in a later frame, so listeners do not run inside the call that caused them. Interstitials and
 * rewarded videos must be ready before they can be shown, and showing one uses that readiness up.
 */
#include "platform/sdk/houseads/HouseAdNetwork.h"

#include <algorithm>

#include "platform/config/Config.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/math/Color.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mtb {
namespace {

constexpr int kSortingOrder = 900;  // above the game's screens, below the fader's cover

Vector2 BannerPixels(MediationBannerSize size) {
  switch (size) {
    case MediationBannerSize::Banner: return {320, 50};
    case MediationBannerSize::Large: return {320, 90};
    case MediationBannerSize::Rectangle: return {300, 250};
    case MediationBannerSize::Smart: return {0, 50};  // 0 wide: the whole screen's width
  }
  // A value outside the enum is treated like Smart.
  return {0, 50};
}

Text* Caption(Transform* parent, const std::string& text, int fontSize) {
  // Anchors from 0 to 1 with zero offsets stretch the label over its parent, so the centred text
  // follows the parent's size.
  RectTransform* rect = RectTransform::Create("Label", parent);
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetOffsetMin({0, 0});
  rect->SetOffsetMax({0, 0});
  auto* label = rect->gameObject()->AddComponent<Text>();
  label->SetText(text);
  label->fontSize = fontSize;
  label->alignment = TextAnchor::MiddleCenter;
  label->raycastTarget = false;
  return label;
}

}  // namespace

HouseAdTuning HouseAdTuning::FromConfig() {
  HouseAdTuning t;
  t.loadSeconds = std::max(0.0, Config::GetNumber("houseAds.loadSeconds"));
  // Out-of-range settings are pulled to the nearest limit: a fill of 1.5 becomes 1, and negative
  // seconds become 0.
  t.fill = std::clamp(Config::GetNumber("houseAds.fill"), 0.0, 1.0);
  t.failText = Config::GetString("houseAds.failText");
  t.rewardSeconds = std::max(0.0, Config::GetNumber("houseAds.rewardSeconds"));
  return t;
}

HouseAdNetwork* HouseAdNetwork::Find() { return Object::FindObjectOfType<HouseAdNetwork>(true); }

// Creates the network on first use. Its canvas survives scene loads, so waiting answers and loaded
// adverts do too.
HouseAdNetwork& HouseAdNetwork::Get() {
  if (HouseAdNetwork* existing = Find()) return *existing;
  RectTransform* root = RectTransform::Create("HouseAds");
  auto* canvas = root->gameObject()->AddComponent<Canvas>();
  canvas->renderMode = RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = kSortingOrder;
  Object::DontDestroyOnLoad(root->gameObject());
  return *root->gameObject()->AddComponent<HouseAdNetwork>();
}

void HouseAdNetwork::Awake() {
  tuning = HouseAdTuning::FromConfig();
  // From the run's seed, so a run with a fixed --seed fills alike; but not drawn from the engine's
  // generator: the network wakes when the privacy check's reply comes in, a moment of real time,
  // and a draw then would shift every later draw of the race in progress.
  constexpr uint32_t kFillStream = 0x48414453u;  // "HADS"
  fill_.seed(Random::DerivedSeed(kFillStream));
}

void HouseAdNetwork::Update() {
  const double now = Time::realtimeAsDouble();
  // Answers and events may queue more of both; handle what is due now, in order.
  std::vector<Pending> due;
  // Due answers are moved out before any runs, since an answer may call After and grow the list
  // being walked. With loadSeconds and fill both 0, the rewarded retry is due at once, yet it
  // waits for the next Update instead of looping here.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->dueRealTime <= now) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (Pending& p : due) p.answer();

  const int frame = Time::frameCount();
  std::vector<Queued> ready;
  for (auto it = queued_.begin(); it != queued_.end();) {
    // Strictly earlier frames only: an event raised in frame 10, even by an answer run just above,
    // goes out in frame 11 at the soonest.
    if (it->frame < frame) {
      ready.push_back(std::move(*it));
      it = queued_.erase(it);
    } else {
      ++it;
    }
  }
  for (Queued& q : ready) q.raise();

  // Pays once per showing, and only while the video is still open; closing it sooner forfeits the
  // reward. The 1e-9 absorbs rounding in the subtraction, so a video open for exactly
  // rewardSeconds counts.
  if (rewardedShownAt_ >= 0 && !rewardPaid_ && rewarded_ && rewarded_->activeSelf() &&
      now - rewardedShownAt_ >= tuning.rewardSeconds - 1e-9) {
    rewardPaid_ = true;
    Raise([] { AdMediation::onRewardedVideoAdRewarded().Invoke("DefaultRewardedVideo"); });
  }
}

// Delays run on real time, and even a delay of 0 waits for an Update. Answers may capture `this`
// because the network itself holds them.
void HouseAdNetwork::After(double seconds, std::function<void()> answer) {
  pending_.push_back(Pending{Time::realtimeAsDouble() + seconds, std::move(answer)});
}

void HouseAdNetwork::Raise(std::function<void()> raise) { queued_.push_back(Queued{Time::frameCount(), std::move(raise)}); }

// Fills of 0 and 1 are decided without a draw. Otherwise the draw lies in [0, 1): with a fill of
// 0.25, a draw of 0.1 fills and 0.25 does not.
bool HouseAdNetwork::Filled() {
  if (tuning.fill >= 1) return true;
  if (tuning.fill <= 0) return false;
  return std::uniform_real_distribution<double>(0, 1)(fill_) < tuning.fill;
}

// Whether the load fills is decided when it falls due, not at the call. An unfilled load leaves an
// earlier banner in place.
void HouseAdNetwork::LoadBanner(MediationBannerSize size, int position) {
  After(tuning.loadSeconds, [this, size, position] {
    if (!Filled()) {
      Raise([text = tuning.failText] { AdMediation::onBannerAdLoadFailed().Invoke(text); });
      return;
    }
    if (banner_) Object::DestroyImmediate(banner_.Get());
    const Vector2 pixels = BannerPixels(size);
    // Any other position counts as the bottom.
    const bool top = position == kBannerPositionTop;
    RectTransform* strip = RectTransform::Create("Banner", transform());
    // A fixed width puts both x anchors at 0.5, so a size delta of 320 is the width itself,
    // centred. Width 0 anchors from 0 to 1, where a delta of 0 means the parent's full width. The
    // pivot sits on the anchored edge, which keeps the strip inside the screen.
    strip->SetAnchorMin({pixels.x > 0 ? 0.5f : 0.0f, top ? 1.0f : 0.0f});
    strip->SetAnchorMax({pixels.x > 0 ? 0.5f : 1.0f, top ? 1.0f : 0.0f});
    strip->SetPivot({0.5f, top ? 1.0f : 0.0f});
    strip->SetAnchoredPosition({0, 0});
    strip->SetSizeDelta({pixels.x, pixels.y});
    strip->gameObject()->AddComponent<Image>()->SetColor(Color(0.95f, 0.8f, 0.2f, 1));
    Caption(strip->transform(), std::string("House advert (") + BannerSizeName(size) + ")", 20);
    // A loaded banner waits hidden until it is displayed.
    strip->gameObject()->SetActive(false);
    banner_ = strip->gameObject();
    bannerLoaded_ = true;
    Raise([] { AdMediation::onBannerAdLoaded().Invoke(); });
  });
}

// Does nothing before a banner has loaded, and the request is not remembered: a banner that loads
// later stays hidden until this is called again.
void HouseAdNetwork::DisplayBanner() {
  if (banner_) banner_->SetActive(true);
}

void HouseAdNetwork::HideBanner() {
  if (banner_) banner_->SetActive(false);
}

void HouseAdNetwork::DestroyBanner() {
  if (banner_) Object::DestroyImmediate(banner_.Get());
  banner_ = nullptr;
  bannerLoaded_ = false;
}

void HouseAdNetwork::LoadInterstitial() {
  After(tuning.loadSeconds, [this] {
    // Several loads may be waiting at once; one that falls due while an advert is ready adds no
    // second event. An unfilled load raises none either.
    if (!Filled() || interstitialReady_) return;  // unfilled: it stays unready
    interstitialReady_ = true;
    Raise([] { AdMediation::onInterstitialAdReady().Invoke(); });
  });
}

// Builds a panel over the whole canvas whose Close button calls `onClose` on this network. The
// callers keep the panel and show it again, so the listener is added once per panel.
GameObject* HouseAdNetwork::FullScreen(const char* name, void (HouseAdNetwork::*onClose)()) {
  RectTransform* panel = RectTransform::Create(name, transform());
  panel->SetAnchorMin({0, 0});
  panel->SetAnchorMax({1, 1});
  panel->SetOffsetMin({0, 0});
  panel->SetOffsetMax({0, 0});
  panel->gameObject()->AddComponent<Image>()->SetColor(Color(0.1f, 0.1f, 0.15f, 0.96f));
  Caption(panel->transform(), std::string("House advert: ") + name, 40);
  RectTransform* close = RectTransform::Create("Close", panel->transform());
  close->SetAnchorMin({1, 1});
  close->SetAnchorMax({1, 1});
  close->SetPivot({1, 1});
  // Anchor and pivot are both the top right corner, so the button sits 20 units in from each of
  // those edges.
  close->SetAnchoredPosition({-20, -20});
  close->SetSizeDelta({120, 60});
  close->gameObject()->AddComponent<Image>()->SetColor(Color(0.8f, 0.2f, 0.2f, 1));
  Caption(close->transform(), "Close", 24);
  close->gameObject()->AddComponent<Button>()->onClick().AddListener([this, onClose] { (this->*onClose)(); });
  return panel->gameObject();
}

void HouseAdNetwork::ShowInterstitial() {
  if (!interstitialReady_) return;
  interstitialReady_ = false;
  if (!interstitial_) interstitial_ = FullScreen("Interstitial", &HouseAdNetwork::CloseInterstitial);
  interstitial_->SetActive(true);
}

void HouseAdNetwork::CloseInterstitial() {
  // Closing a hidden panel is ignored, so each showing raises at most one closed event.
  if (!interstitial_ || !interstitial_->activeSelf()) return;
  interstitial_->SetActive(false);
  Raise([] { AdMediation::onInterstitialAdClosed().Invoke(); });
}

void HouseAdNetwork::StartRewardedLoading() {
  // Keeps at most one load in flight, and none while a video is ready.
  if (rewardedReady_ || rewardedLoading_) return;
  rewardedLoading_ = true;
  After(tuning.loadSeconds, [this] {
    // Must be cleared before the retry below, which would otherwise return at its own guard and
    // end the loading. Each retry waits loadSeconds again.
    rewardedLoading_ = false;
    if (!Filled()) {
      StartRewardedLoading();  // the network keeps trying for a video in the background
      return;
    }
    rewardedReady_ = true;
    Raise([] { AdMediation::onRewardedVideoAvailabilityChanged().Invoke(true); });
  });
}

void HouseAdNetwork::ShowRewardedVideo() {
  if (!rewardedReady_) return;
  rewardedReady_ = false;
  // Tells listeners that no video is available now; the next load starts only when this one is
  // closed.
  Raise([] { AdMediation::onRewardedVideoAvailabilityChanged().Invoke(false); });
  if (!rewarded_) rewarded_ = FullScreen("Rewarded", &HouseAdNetwork::CloseRewarded);
  rewarded_->SetActive(true);
  rewardedShownAt_ = Time::realtimeAsDouble();
  rewardPaid_ = false;
}

void HouseAdNetwork::CloseRewarded() {
  if (!rewarded_ || !rewarded_->activeSelf()) return;
  rewarded_->SetActive(false);
  // A negative time means that no video is showing, which stops the reward check in Update.
  rewardedShownAt_ = -1;
  StartRewardedLoading();
}

}  // namespace mtb
