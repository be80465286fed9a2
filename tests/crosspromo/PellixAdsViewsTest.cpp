/*
 * Shows each kind of advert after a real fetch from the local server and checks the views, their
 * timers, their clicks and their log lines. Most tests go through one helper that serves a media
 * answer and waits for the catalogue, then they call a Show method and let game time pass.
 * Displays and clicks are counted in the log, while opened store addresses come from the headless
 * native services. Destroyed views are looked for one frame later, since a destroy takes effect
 * with the frame.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include "PromoFixture.h"
#include "ads/Tollgate.h"
#include "crosspromo/PellixAdsBanner.h"
#include "crosspromo/PellixAdsIcon.h"
#include "crosspromo/PellixAdsInterstitial.h"
#include "crosspromo/PellixAdsInterstitialVideo.h"
#include "crosspromo/PellixAdsNative.h"
#include "crosspromo/PellixAdsVideo.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/sdk/NativeServices.h"
#include "platform/sdk/headless/HeadlessNativeServices.h"
#include "platform/storage/FileIO.h"
#include "platform/video/ClipEncoder.h"
#include "support/WebWait.h"

namespace mtb::test {
namespace {
namespace fs = std::filesystem;

constexpr const char* kMedia = "/pellixads/scripts/fetchcpadurl.php";
constexpr const char* kFallbackClip = "/pellixads/ads/7/VIDEOINTERSTITIAL1.mp4";

// Puts the project number in front of the file name, so every row made here has a link into its
// own folder.
std::string Row(int project, int type, const std::string& file, const std::string& name, const std::string& store) {
  return R"({"Name":")" + name + R"(","Project":)" + std::to_string(project) + R"(,"AdType":)" +
         std::to_string(type) + R"(,"FileLink":")" + std::to_string(project) + "/" + file +
         R"(","DownloadLink":")" + store + "\"}";
}

// Two promoted projects with every kind: 7 first, then 3.
std::string TwoProjects(const std::string& store7 = "https://play.example/pebble") {
  // The order fixes the indices the tests rely on: icons at 0 and 4, interstitial pictures at 1
  // and 5, videos at 2 and 6, and the one video interstitial at 3.
  const std::string rows[] = {
      Row(7, 1, "icon.png", "Pebble Brigade", store7),
      Row(7, 2, "interstitial.jpg", "Pebble Brigade", store7),
      Row(7, 4, "video.mp4", "Pebble Brigade", store7),
      Row(7, 7, "interstitial-video.mp4", "Pebble Brigade", store7),
      Row(3, 1, "icon.png", "Ridgeline MTB", "https://play.example/ridgeline"),
      Row(3, 2, "interstitial.jpg", "Ridgeline MTB", "https://play.example/ridgeline"),
      Row(3, 4, "video.mp4", "Ridgeline MTB", "https://play.example/ridgeline"),
  };
  std::string body = R"({"Data":[)";
  // Each row ends in a brace, so the body ends in a bracket only before the first one, and that
  // row gets no comma.
  for (const std::string& row : rows) body += (body.back() == '[' ? "" : ",") + row;
  return body + "]}";
}

size_t Displays(const std::string& kind, const std::string& app) {
  // The space after the name is part of the match, so an app whose name merely begins the same is
  // not counted.
  return Log::CountContaining("PellixAds [" + kind + "] : Displayed -> Application Name : " + app + " ");
}
size_t Clicks(const std::string& kind) { return Log::CountContaining("PellixAds [" + kind + "] : Clicked"); }

class PellixAdsViews : public PromoTest {
 protected:
  // The answer has to be set before StartPromo sends its requests. EXPECT is used because ASSERT
  // cannot stand in a function that returns a value.
  PellixAds* Fetched(const std::string& media = TwoProjects()) {
    server().SetAnswer(kMedia, {200, media});
    PellixAds* ads = StartPromo();
    EXPECT_TRUE(RunUntilFetchEnds(ads));
    EXPECT_TRUE(ads->FetchCompleted);
    return ads;
  }
  void Tap(Button* button) {
    // A failed ASSERT leaves only this helper; it keeps a null button from being used, but the
    // calling test goes on.
    ASSERT_TRUE(button);
    button->onClick().Invoke();
  }
  size_t OpenedUrls() { return NativeServices::Headless()->openedUrls().size(); }
};

TEST_F(PellixAdsViews, TheIconRotatesEveryTwelveGameSecondsAndATapOpensTheStoreOnce) {
  PellixAds* ads = Fetched();
  ads->ShowIcon();
  EXPECT_EQ(Displays("ICON", "Pebble Brigade"), 1u);
  // The extra tenth puts the check just past the timer; the next 12 seconds then reach 24.1, past
  // the second change at 24.
  Seconds(12.1f);
  EXPECT_EQ(Displays("ICON", "Ridgeline MTB"), 1u);
  Seconds(12.0f);
  EXPECT_EQ(Displays("ICON", "Pebble Brigade"), 2u);
  EXPECT_EQ(Object::FindObjectsOfType<PellixAdsIcon>().size(), 1u);  // one view, rebuilt
  Tap(ads->iconAdView->Components.DownloadBtn);
  // By now the icon has come round to Pebble Brigade, so its store address is the one expected.
  ASSERT_EQ(OpenedUrls(), 1u);
  EXPECT_EQ(NativeServices::Headless()->openedUrls()[0], "https://play.example/pebble");
  EXPECT_EQ(Clicks("ICON"), 1u);
}

TEST_F(PellixAdsViews, TwoRequestsBeforeTheCatalogueShowTwoIcons) {
  server().SetAnswer(kMedia, {200, TwoProjects()});
  PellixAds* ads = StartPromo();
  // Fetched cannot be used here, because both requests must arrive while the catalogue is still on
  // its way. Each one then takes its own rotation step, so both apps appear.
  ads->ShowIcon();
  ads->ShowIcon();
  ASSERT_TRUE(RunUntilFetchEnds(ads));
  EXPECT_EQ(Displays("ICON", "Pebble Brigade"), 1u);
  EXPECT_EQ(Displays("ICON", "Ridgeline MTB"), 1u);
  EXPECT_TRUE(PellixAds::OnPellixAdsLoaded.IsEmpty());
}

TEST_F(PellixAdsViews, AtHalfTimeScaleTheIconMovesOnEvery24RealSeconds) {
  PellixAds* ads = Fetched();
  Time::SetTimeScale(0.5f);
  ads->ShowIcon();
  // 12 game seconds at half speed take 24 real seconds: at 23.8 nothing has changed, and at 24.2
  // the next icon is up.
  Seconds(23.8f);
  EXPECT_EQ(Displays("ICON", "Ridgeline MTB"), 0u);
  Seconds(0.4f);
  EXPECT_EQ(Displays("ICON", "Ridgeline MTB"), 1u);
  Time::SetTimeScale(1.0f);
}

TEST_F(PellixAdsViews, TheBannerRotatesApartFromTheIcon) {
  PellixAds* ads = Fetched();
  ads->ShowIcon();
  ads->ShowIcon();
  ads->ShowBanner();
  // Two icon requests moved the icon index from -1 to 0 and on to 4; the banner's index took its
  // first step independently.
  EXPECT_EQ(ads->currentIcon, 4);    // the second icon entry
  EXPECT_EQ(ads->currentBanner, 0);  // the first again
  EXPECT_EQ(ads->currentBannerProject, 7);
}

TEST_F(PellixAdsViews, RepeatedIconRequestsKeepOneTimerChain) {
  PellixAds* ads = Fetched();
  ads->ShowIcon();
  ads->ShowIcon();  // the second display restarts the view's timer
  Seconds(12.1f);
  // Two displays come from the requests and one from the timer. If the first timer were still
  // running beside the second, there would be four.
  EXPECT_EQ(Displays("ICON", "Pebble Brigade") + Displays("ICON", "Ridgeline MTB"), 3u);
}

TEST_F(PellixAdsViews, AnIconWhoseFileIsGoneIsSkippedWithAWarning) {
  PellixAds* ads = Fetched();
  // The file is removed after the fetch, so the entry is still in the catalogue and the gap is
  // noticed only when the icon is to be shown.
  fs::remove(dataDir() / "7" / "icon.png");
  ads->ShowIcon();
  EXPECT_EQ(Displays("ICON", "Ridgeline MTB"), 1u);
  EXPECT_TRUE(Log::Contains("7/icon.png of Pebble Brigade is missing"));
  fs::remove(dataDir() / "3" / "icon.png");
  // Takes down the icon still on screen, so the final search finds a view only if the last request
  // made one.
  ads->DestroyAd(AdTypes::ICON);
  ads->ShowIcon();  // none usable: nothing shown
  EXPECT_EQ(Displays("ICON", "Ridgeline MTB"), 1u);
  Frames(1);
  EXPECT_TRUE(Object::FindObjectsOfType<PellixAdsIcon>().empty());
}

TEST_F(PellixAdsViews, ImageInterstitialCloseButtonFollowsGameTimeAndRealTimeWhenTheGameStands) {
  struct Case {
    float timeScale;
    float lockedUntil;  // real seconds
  };
  // The button is locked for 3 game seconds, which is 6 real seconds at half speed. At scale 0
  // game time would never reach 3, so real time is counted instead and the player is not stuck.
  const Case cases[] = {{1.0f, 3.0f}, {0.5f, 6.0f}, {0.0f, 3.0f}};
  PellixAds* ads = Fetched();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeScale);
    Time::SetTimeScale(c.timeScale);
    ASSERT_TRUE(ads->ShowInterstitial());
    Frames(1);
    auto views = Object::FindObjectsOfType<PellixAdsInterstitial>();
    ASSERT_EQ(views.size(), 1u);
    Button* close = views[0]->Components.CloseBtn;
    // The two checks lie 0.2 seconds before and after the moment of release, which leaves room for
    // the length of a frame.
    Seconds(c.lockedUntil - 0.2f);
    EXPECT_FALSE(close->interactable());
    Seconds(0.4f);
    EXPECT_TRUE(close->interactable());
    // Each pass closes its own view, since the next one expects to find exactly one.
    Tap(close);
    Frames(1);
    EXPECT_TRUE(Object::FindObjectsOfType<PellixAdsInterstitial>().empty());
  }
  Time::SetTimeScale(1.0f);
}

TEST_F(PellixAdsViews, AVideoInterstitialCountsDownShowsCloseAfterFiveSecondsAndOffersAReplay) {
  test::TempDir clipDir;
  std::string error;
  ASSERT_TRUE(ClipEncoder::Write(clipDir.path() / "long.mp4", ClipSettings{64, 48, 25, 12.4}, &error)) << error;
  // The clip replaces the one at the built-in advert's address, giving a known length of 12.4
  // seconds. It must be in place before the view asks for it.
  server().SetAnswer(kFallbackClip, {200, *FileIO::Read(clipDir.path() / "long.mp4")});
  PellixAds* ads = Fetched();
  ASSERT_TRUE(Tollgate::Instance()->ShowCrosspromoInterstitialVideo());
  // The built-in advert first, then the selected app.
  EXPECT_EQ(Displays("INTERSTITIALVIDEO", "Pebble Brigade"), 2u);
  auto views = Object::FindObjectsOfType<PellixAdsInterstitialVideo>();
  ASSERT_EQ(views.size(), 1u);
  PellixAdsInterstitialVideo* view = views[0];
  // The clip loads over several frames; a CloseTimer of 0 or more marks the point from which the
  // countdown can be checked.
  ASSERT_TRUE(RunFramesUntil(engine(), [&] { return view->CloseTimer >= 0; }));
  EXPECT_FALSE(view->LoaderPanel->activeSelf());
  Frames(1);
  EXPECT_EQ(view->VideoTimer->text(), "12");
  EXPECT_FALSE(view->Components.CloseBtn->gameObject()->activeSelf());
  // Just past five seconds the close button is there, while the clip still has about seven to run.
  Seconds(5.1f);
  EXPECT_TRUE(view->Components.CloseBtn->gameObject()->activeSelf());
  EXPECT_FALSE(view->ReplayButton->activeSelf());
  // Brings the total to 12.6 seconds, past the end of the clip, where the countdown gives way to
  // the replay button.
  Seconds(7.5f);
  EXPECT_TRUE(view->ReplayButton->activeSelf());
  EXPECT_FALSE(view->VideoTimer->gameObject()->activeSelf());
  view->ReplayVideo();
  EXPECT_TRUE(view->VideoTimer->gameObject()->activeSelf());
  EXPECT_FALSE(view->ReplayButton->activeSelf());
  Tap(view->Components.CloseBtn);
  Frames(1);
  EXPECT_TRUE(Object::FindObjectsOfType<PellixAdsInterstitialVideo>().empty());
  (void)ads;
}

TEST_F(PellixAdsViews, AVideoInterstitialWhoseClipFailsCanStillBeClosed) {
  server().SetAnswer(kFallbackClip, {404, std::string("Not Found")});
  Fetched();
  // Showing succeeds even though the clip will fail, because the view opens before the transfer is
  // finished.
  ASSERT_TRUE(Tollgate::Instance()->ShowCrosspromoInterstitialVideo());
  auto* view = Object::FindObjectOfType<PellixAdsInterstitialVideo>();
  // The failure itself must bring up the close button; without it the player could not leave the
  // advert.
  ASSERT_TRUE(RunFramesUntil(engine(), [&] { return view->Components.CloseBtn->gameObject()->activeSelf(); }));
  EXPECT_TRUE(view->Components.CloseBtn->interactable());
  EXPECT_FALSE(view->LoaderPanel->activeSelf());
}

TEST_F(PellixAdsViews, ReusedViewsComeBackAfterTheirDestroy) {
  PellixAds* ads = Fetched();
  ads->ShowBanner();
  PellixAdsBanner* first = ads->bannerAdView;
  ASSERT_TRUE(first);
  ads->ShowBanner();
  // A second request while the banner is up refills the same view instead of creating another.
  EXPECT_EQ(ads->bannerAdView.Get(), first);
  ads->DestroyAd(AdTypes::BANNER);
  Frames(1);
  EXPECT_EQ(GameObject::Find("BannerAd (Landscape)(Clone)"), nullptr);  // the whole advert went
  ads->ShowBanner();
  ASSERT_TRUE(ads->bannerAdView);
  EXPECT_EQ(Object::FindObjectsOfType<PellixAdsBanner>().size(), 1u);
  // One display for each of the three ShowBanner calls, whether the view was reused or new.
  EXPECT_EQ(Displays("BANNER", "Pebble Brigade") + Displays("BANNER", "Ridgeline MTB"), 3u);
  EXPECT_FALSE(ads->bannerAdView->Components.PromoText->text().empty());

  ads->ShowNativeAd();
  ASSERT_TRUE(ads->nativeAdView);
  EXPECT_TRUE(ads->nativeAdView->Components.AdImage->texture());
  ads->ShowVideo();
  ASSERT_TRUE(ads->videoAdView);
  EXPECT_EQ(Displays("VIDEO", "Pebble Brigade"), 1u);
  ads->DestroyAd(AdTypes::ICON);  // nothing on screen: still releases and withdraws
  EXPECT_FALSE(ads->icon);
}

TEST_F(PellixAdsViews, ARebuiltViewReportsOneClickPerTap) {
  PellixAds* ads = Fetched();
  ads->ShowNativeAd();
  ads->ShowNativeAd();
  // The second request rebuilt the same view. A click handler added on top of the old one would
  // log two clicks and open two pages for this single tap.
  Tap(ads->nativeAdView->Components.DownloadBtn);
  EXPECT_EQ(OpenedUrls(), 1u);
  EXPECT_EQ(Clicks("NATIVE"), 1u);
}

TEST_F(PellixAdsViews, AStoreLinkThatIsNotAWebAddressIsNotOpenedButTheClickCounts) {
  // The bad address sits on project 7, whose icon is the first in the rotation and so the one
  // tapped.
  PellixAds* ads = Fetched(TwoProjects("file:///etc/passwd"));
  ads->ShowIcon();
  Tap(ads->iconAdView->Components.DownloadBtn);
  EXPECT_EQ(OpenedUrls(), 0u);
  EXPECT_EQ(Clicks("ICON"), 1u);
  EXPECT_TRUE(Log::Contains("refused address"));
}

TEST_F(PellixAdsViews, KindsWithoutEntriesShowNothingAndInterstitialsAnswerFalse) {
  // An icon and a picture are enough to make the project eligible, so the fetch completes although
  // there is no clip of either kind.
  const std::string onlyPictures = std::string(R"({"Data":[)") +
                                   Row(7, 1, "icon.png", "Pebble Brigade", "https://play.example/p") + "," +
                                   Row(7, 2, "interstitial.jpg", "Pebble Brigade", "https://play.example/p") + "]}";
  PellixAds* ads = Fetched(onlyPictures);
  EXPECT_FALSE(ads->ShowInterstitialVideo());
  ads->ShowVideo();
  // The index stays at -1 because no entry matched, so no rotation step was taken.
  EXPECT_EQ(ads->currentVideo, -1);
  EXPECT_FALSE(ads->videoAdView);
  EXPECT_EQ(ads->GetPromoText(99), "");
  // Pictures that do not decode leave the interstitial unshown.
  FileIO::WriteAtomically(dataDir() / "7" / "interstitial.jpg", "not a picture");
  EXPECT_FALSE(ads->ShowInterstitial());
  Frames(1);
  EXPECT_TRUE(Object::FindObjectsOfType<PellixAdsInterstitial>().empty());
}

}  // namespace
}  // namespace mtb::test
