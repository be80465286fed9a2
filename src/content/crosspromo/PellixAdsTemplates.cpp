/*
 * Builds the cross-promotion adverts as widget trees and registers a prefab for each kind and
 * orientation. Register pairs a name with a builder; the builder makes a canvas, a panel on it,
 * and a view component on the panel whose fields are pointed at the pictures, labels and buttons
 * just created. Both interstitials take their common parts from FullParts, while the other kinds
 * lay out their own. Children made later are drawn over earlier ones, so the order of creation is
 * part of the layout.
 */
#include "content/crosspromo/PellixAdsTemplates.h"

#include <string>

#include "content/kit/KitWidgets.h"
#include "crosspromo/PellixAdsBanner.h"
#include "crosspromo/PellixAdsIcon.h"
#include "crosspromo/PellixAdsInterstitial.h"
#include "crosspromo/PellixAdsInterstitialVideo.h"
#include "crosspromo/PellixAdsNative.h"
#include "crosspromo/PellixAdsVideo.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoPlayer.h"

namespace mtb {
namespace {

// Shared by all six kinds, so adverts have no fixed order among themselves.
constexpr int kSortingOrder = 600;  // over the screens and the store, under the native dialogues
constexpr const char* kFolder = "PellixInteractive/Tollgate/PellixAds/Prefabs/";

// The leading space belongs to the name: "BannerAd" becomes "BannerAd (Portrait)". Canvas names
// and resource paths are both built with this suffix, so a change here changes the paths that
// callers must ask for.
std::string Suffix(Orientation o) { return o == Orientation::Portrait ? " (Portrait)" : " (Landscape)"; }
bool Portrait(Orientation o) { return o == Orientation::Portrait; }

// Makes a panel with a RawImage, which shows a texture directly; it stays without one until a
// builder or the view sets it.
RawImage* Picture(Transform* parent, const std::string& name, Vector2 position, Vector2 size) {
  RectTransform* rect = widgets::Panel(parent, name, position, size);
  return rect->gameObject()->AddComponent<RawImage>();
}

// A close button with its countdown ring (an image filled 0…1) as a child.
Button* CloseButton(Transform* parent, Vector2 position, Image** fill) {
  // The ring is handed back through `fill`, which is written without a test, so the caller must
  // pass a valid address.
  Button* close = widgets::TextButton(parent, "CloseBtn", "X", position, {80, 80});
  *fill = widgets::FillBar(close->transform(), "CloseFill", {0, -48}, {80, 10});
  return close;
}

// The parts shared by the banner, both interstitials and the native advert.
InterstitialData FullParts(RectTransform* panel, Orientation o, bool withBackground) {
  // Positions count from the centre of the panel. The close button at (460, 880) on a 1080 x 1920
  // portrait screen has its centre 80 units from the right and top edges; the landscape pair (880,
  // 460) gives the same 80 units on 1920 x 1080.
  const bool p = Portrait(o);
  InterstitialData parts;
  // Made first so that it lies behind everything else. Without a background, AdBG keeps its
  // default value.
  if (withBackground) parts.AdBG = Picture(panel->transform(), "AdBG", {0, 0}, p ? Vector2{1080, 1920} : Vector2{1920, 1080});
  parts.AdImage = Picture(panel->transform(), "AdImage", {0, p ? 200.0f : 80.0f}, p ? Vector2{960, 540} : Vector2{1280, 720});
  parts.Icon = Picture(panel->transform(), "Icon", p ? Vector2{-380, -300} : Vector2{-760, -380}, {160, 160});
  parts.Name = widgets::Label(panel->transform(), "Name", "", p ? Vector2{0, -300} : Vector2{-200, -360}, {700, 70}, 40);
  parts.PromoText = widgets::Label(panel->transform(), "PromoText", "", p ? Vector2{0, -400} : Vector2{-200, -430},
                                   {800, 60}, 26);
  parts.DownloadBtn = widgets::TextButton(panel->transform(), "DownloadBtn", "Download",
                                          p ? Vector2{0, -600} : Vector2{640, -380}, {320, 100});
  // CloseButton writes to a plain Image pointer, so the ring passes through this local on its way
  // into the parts. No listeners are added to the buttons here.
  Image* fill = nullptr;
  parts.CloseBtn = CloseButton(panel->transform(), p ? Vector2{460, 880} : Vector2{880, 460}, &fill);
  parts.CloseFill = fill;
  return parts;
}

}  // namespace

GameObject* PellixAdsTemplates::BuildIcon(Orientation o) {
  GameObject* root = widgets::ScreenCanvas("IconAd" + Suffix(o), kSortingOrder);
  RectTransform* panel = widgets::Panel(root->transform(), "IconAd", Portrait(o) ? Vector2{-400, -760} : Vector2{-820, -380},
                                        {200, 240});
  auto* view = panel->gameObject()->AddComponent<PellixAdsIcon>();
  view->Components.Icon = Picture(panel->transform(), "Icon", {0, 20}, {180, 180});
  view->Components.Name = widgets::Label(panel->transform(), "Name", "", {0, -100}, {200, 36}, 20);
  // The whole icon is the download button.
  view->Components.DownloadBtn = widgets::TextButton(panel->transform(), "DownloadBtn", "", {0, 0}, {200, 240});
  return root;
}

GameObject* PellixAdsTemplates::BuildBanner(Orientation o) {
  GameObject* root = widgets::ScreenCanvas("BannerAd" + Suffix(o), kSortingOrder);
  // Children are placed from the two ends of this width. At 1080 the icon spans -530 to -410, the
  // labels -360 to 240, the download button 290 to 450 and the close button 475 to 525. The 480
  // taken off the label width is what keeps the text clear of the icon and the buttons, in
  // landscape too.
  const float width = Portrait(o) ? 1080.0f : 1280.0f;
  RectTransform* panel = widgets::Panel(root->transform(), "BannerAd", {0, Portrait(o) ? 880.0f : 470.0f}, {width, 140});
  widgets::Backdrop(panel, Color(0.1f, 0.12f, 0.16f, 0.95f));
  auto* view = panel->gameObject()->AddComponent<PellixAdsBanner>();
  view->Components.Icon = Picture(panel->transform(), "Icon", {-width / 2 + 70, 0}, {120, 120});
  view->Components.Name = widgets::Label(panel->transform(), "Name", "", {-60, 30}, {width - 480, 50}, 30);
  view->Components.PromoText = widgets::Label(panel->transform(), "PromoText", "", {-60, -30}, {width - 480, 40}, 22);
  view->Components.DownloadBtn =
      widgets::TextButton(panel->transform(), "DownloadBtn", "Get", {width / 2 - 170, 0}, {160, 90});
  Button* close = widgets::TextButton(panel->transform(), "CloseBtn", "X", {width / 2 - 40, 40}, {50, 50});
  // The view must exist before this call, since the listener is bound to it. Unlike the
  // interstitials' close button, this one is wired here and has no countdown ring.
  close->onClick().AddPersistentListener(view, &PellixAdsBanner::CloseInterstitial);
  view->Components.CloseBtn = close;
  return root;
}

GameObject* PellixAdsTemplates::BuildInterstitial(Orientation o) {
  GameObject* root = widgets::ScreenCanvas("InterstitialAd" + Suffix(o), kSortingOrder);
  RectTransform* panel = widgets::FullPanel(root->transform(), "InterstitialAd");
  widgets::Backdrop(panel, Color(0, 0, 0, 0.9f));
  auto* view = panel->gameObject()->AddComponent<PellixAdsInterstitial>();
  // The parts replace the whole Components record, so a field set on it beforehand would be lost.
  view->Components = FullParts(panel, o, true);
  return root;
}

GameObject* PellixAdsTemplates::BuildInterstitialVideo(Orientation o) {
  GameObject* root = widgets::ScreenCanvas("InterstitialVideoAd" + Suffix(o), kSortingOrder);
  RectTransform* panel = widgets::FullPanel(root->transform(), "InterstitialVideoAd");
  widgets::Backdrop(panel, Color(0, 0, 0, 1));
  // The player comes first: the view takes it when it is created.
  auto* player = panel->gameObject()->AddComponent<VideoPlayer>();
  // The player draws its frames into this texture and the advert's picture shows the same texture,
  // which is how the video reaches the screen.
  player->targetTexture = Texture2D::Create(16, 16, "InterstitialVideoFrame");
  auto* view = panel->gameObject()->AddComponent<PellixAdsInterstitialVideo>();
  view->Components = FullParts(panel, o, false);
  // Has to follow FullParts, which creates the picture.
  view->Components.AdImage->SetTexture(player->targetTexture.Get());
  RectTransform* loader = widgets::FullPanel(panel->transform(), "LoaderPanel");
  // The loader covers the parts made so far but lets touches through, so the close button under it
  // can still be pressed. The replay button and the timer are made after it and therefore appear
  // above it.
  widgets::Backdrop(loader, Color(0, 0, 0, 0.8f))->raycastTarget = false;
  widgets::Label(loader->transform(), "Loading", "Loading...", {0, 0}, {400, 60}, 32);
  view->LoaderPanel = loader->gameObject();
  Button* replay = widgets::TextButton(panel->transform(), "ReplayButton", "Replay", {0, Portrait(o) ? -780.0f : -470.0f},
                                       {240, 80});
  replay->onClick().AddPersistentListener(view, &PellixAdsInterstitialVideo::ReplayVideo);
  view->ReplayButton = replay->gameObject();
  // Mirrors the close button at the other top corner.
  view->VideoTimer = widgets::Label(panel->transform(), "VideoTimer", "", Portrait(o) ? Vector2{-460, 880} : Vector2{-880, 460},
                                    {100, 60}, 32);
  return root;
}

GameObject* PellixAdsTemplates::BuildNative(Orientation o) {
  GameObject* root = widgets::ScreenCanvas("NativeAd" + Suffix(o), kSortingOrder);
  RectTransform* panel = widgets::Panel(root->transform(), "NativeAd", {0, 0}, Portrait(o) ? Vector2{900, 900} : Vector2{1100, 700});
  widgets::Backdrop(panel, Color(0.1f, 0.12f, 0.16f, 0.95f));
  auto* view = panel->gameObject()->AddComponent<PellixAdsNative>();
  // This kind has no background, close button or ring; those fields keep their default values in
  // the record handed to the view.
  InterstitialData parts;
  parts.AdImage = Picture(panel->transform(), "AdImage", {0, 120}, {800, 450});
  parts.Icon = Picture(panel->transform(), "Icon", {-380, -220}, {120, 120});
  parts.Name = widgets::Label(panel->transform(), "Name", "", {0, -190}, {560, 50}, 30);
  parts.PromoText = widgets::Label(panel->transform(), "PromoText", "", {0, -240}, {600, 40}, 22);
  parts.DownloadBtn = widgets::TextButton(panel->transform(), "DownloadBtn", "Get", {380, -220}, {160, 90});
  view->Components = parts;
  view->NativeObject = panel;
  return root;
}

GameObject* PellixAdsTemplates::BuildVideo(Orientation o) {
  GameObject* root = widgets::ScreenCanvas("VideoAd" + Suffix(o), kSortingOrder);
  RectTransform* panel = widgets::Panel(root->transform(), "VideoAd", {0, 0}, Portrait(o) ? Vector2{960, 640} : Vector2{960, 600});
  // As in the video interstitial, the player is added before the view, and one texture joins the
  // player to the picture that shows it.
  auto* player = panel->gameObject()->AddComponent<VideoPlayer>();
  player->targetTexture = Texture2D::Create(16, 16, "VideoAdFrame");
  auto* view = panel->gameObject()->AddComponent<PellixAdsVideo>();
  Picture(panel->transform(), "Screen", {0, 40}, {960, 540})->SetTexture(player->targetTexture.Get());
  view->AppName = widgets::Label(panel->transform(), "AppName", "", {-120, -270}, {600, 50}, 28);
  widgets::TextButton(panel->transform(), "DownloadBtn", "Get", {360, -270}, {200, 60});
  view->VideoObject = panel;
  return root;
}

void PellixAdsTemplates::Register() {
  using Builder = GameObject* (*)(Orientation);
  // The names must equal the ones the builders give their canvases, so that a prefab and the
  // object it builds are called the same.
  const std::pair<const char*, Builder> kinds[] = {
      {"IconAd", BuildIcon},           {"BannerAd", BuildBanner}, {"InterstitialAd", BuildInterstitial},
      {"InterstitialVideoAd", BuildInterstitialVideo}, {"NativeAd", BuildNative}, {"VideoAd", BuildVideo}};
  for (const auto& [name, builder] : kinds)
    for (Orientation o : {Orientation::Landscape, Orientation::Portrait}) {
      const std::string templateName = name + Suffix(o);
      // Captured through a plain copy: clang 14 cannot capture a structured binding.
      const Builder build = builder;
      // Nothing is built here: the prefab keeps the function pointer and the orientation by value
      // and calls the builder later, when neither loop variable exists any more. Six kinds in two
      // orientations make twelve registrations.
      Resources::RegisterPrefab(kFolder + templateName, Prefab{templateName, [build, o] { return build(o); }});
    }
}

}  // namespace mtb
