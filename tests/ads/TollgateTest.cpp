/*
 * Exercises the controller as a whole: the start-up chain, interstitial, banner and rewarded
 * adverts, key choice, pausing, and the rule that one controller exists. StartUp() runs the full
 * chain, while CreateController() alone leaves the controller uninitialized for tests of the
 * earlier state. Adverts come from the in-house network, whose objects the tests find by name and
 * close through their own buttons. Events arrive on later frames and loads take real time, so most
 * checks follow a wait. Calls() gives the recorded SDK calls in order, and the log supplies the
 * rest.
 */
#include <algorithm>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ads/AdsFixture.h"
#include "ads/TGSettings.h"
#include "ads/TG_GameAnalytics.h"
#include "ads/TG_PrivacyConsent.h"
#include "crosspromo/PellixAds.h"
#include "kit/GameManager.h"
#include "platform/core/SceneManager.h"
#include "platform/config/Config.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/sdk/Sha256.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/core/Application.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/houseads/HouseAdNetwork.h"

namespace mtb {
namespace {

class TollgateTest : public test::AdsFixture {
 protected:
  // Gives null both when the network does not exist yet and when it has no such child, so a test
  // can check that an advert is gone. The name may be a path such as "Interstitial/Close".
  GameObject* HouseObject(const std::string& name) {
    HouseAdNetwork* network = HouseAdNetwork::Find();
    Transform* found = network ? network->transform()->Find(name) : nullptr;
    return found ? found->gameObject() : nullptr;
  }
  // Closes a house full-screen advert through its own Close button.
  void Close(const std::string& name) {
    // An assertion failing here leaves this helper but not the test that called it.
    GameObject* close = HouseObject(name + "/Close");
    ASSERT_NE(close, nullptr) << name;
    ASSERT_TRUE(EventSystem::Press(close));
  }
};

TEST_F(TollgateTest, StartUpRunsConsentFetchThenMediationCrossPromoAndAnalyticsInOrder) {
  Tollgate* controller = StartUp();
  ASSERT_TRUE(controller->IsInitialized);
  EXPECT_EQ(controller->MED_KEY, "server-google-key");
  EXPECT_TRUE(controller->_Privacy && controller->_PellixAds && controller->_GameAnalytics);

  const char* order[] = {"Fairwind: Region Status : NotInEEA", "Fairwind: Initializing Mediation!",
                         "Fairwind: Fetching mediation data from server !", "Fairwind: Mediation data fetched from server !",
                         "Fairwind: Requesting Banner.", "Fairwind: Requesting Interstitial.",
                         "Fairwind: Initializing Crosspromo!", "Fairwind: Initializing Analytics !"};
  // Serial from which the next phrase is searched. A hit at serial 12 moves it to 13, so each
  // phrase must appear in a later line than the one before. A phrase that is missing leaves it
  // unchanged, and the remaining phrases are still checked.
  uint64_t after = 0;
  for (const char* line : order) {
    bool found = false;
    for (const LogLine& l : Log::Lines())
      if (l.serial >= after && l.text.find(line) != std::string::npos) {
        after = l.serial + 1;
        found = true;
        break;
      }
    EXPECT_TRUE(found) << "missing or out of order: " << line;
  }
  // The consent comes before Init. "Init key" is the recorded text whatever the key is, so the
  // server's key does not show up in the call list.
  EXPECT_EQ(Calls("mediation"), (std::vector<std::string>{"SetConsent true", "Init key", "LoadBanner BANNER 1", "LoadInterstitial"}));

  // Attribution is connected once with the key's digest, never the key.
  std::ifstream file(dataDir() / "attribution.jsonl");
  std::string line;
  // The first record must be the connect made at start-up. It carries just the first 8 hex digits
  // of the SHA-256 digest, enough to recognize the key without revealing it.
  ASSERT_TRUE(std::getline(file, line));
  EXPECT_NE(line.find("\"reason\":\"start\""), std::string::npos);
  EXPECT_NE(line.find("\"key\":\"" + Sha256::Hex("QW7RPLDZ2HKC9VNBT5MGSXJ4FYA8EUN3").substr(0, 8) + "\""), std::string::npos);
  EXPECT_EQ(line.find("QW7RPLDZ2HKC9VNBT5MGSXJ4FYA8EUN3"), std::string::npos);
  EXPECT_FALSE(Log::Contains("QW7RPLDZ2HKC9VNBT5MGSXJ4FYA8EUN3"));
}

TEST_F(TollgateTest, InterstitialsAreSpacedInRealTimeEvenAtTimeScaleZero) {
  Tollgate* controller = StartUp();  // about 0 s in; the spacing timer runs from creation
  // Waits are given as a target minus the present real time, so the seconds already used by the
  // start-up do not shift them: this one ends at 10 s, the next at 31 s.
  RealSeconds(10 - Time::realtimeAsDouble());
  EXPECT_FALSE(controller->ShowInterstitial());
  EXPECT_EQ(LogCount("Cannot show interstitial before 30 seconds !"), 1u);

  RealSeconds(31 - Time::realtimeAsDouble());
  ASSERT_TRUE(controller->isInterstitialLoaded);
  EXPECT_TRUE(controller->ShowInterstitial());
  EXPECT_TRUE(HouseObject("Interstitial")->activeSelf());
  // Still flagged loaded until the next load request: a second request shows again (the network
  // itself has nothing ready, so nothing new appears).
  EXPECT_TRUE(controller->ShowInterstitial());

  // From here game time stands still. Only a timer that runs on real time can get past the 30
  // seconds below.
  Time::SetTimeScale(0);
  Close("Interstitial");
  engine().Frame(1.0f / 60.0f);  // the closed event arrives on a later frame
  engine().Frame(1.0f / 60.0f);
  EXPECT_FALSE(HouseObject("Interstitial")->activeSelf());
  EXPECT_FALSE(controller->canShowAd);
  // The spacing starts again when the advert closes. At 29 s after this moment a show is refused;
  // at 30.1 s it is allowed.
  const double closedAt = Time::realtimeAsDouble();
  RealSeconds(29);
  EXPECT_FALSE(controller->ShowInterstitial());
  RealSeconds(closedAt + 30.1 - Time::realtimeAsDouble());
  EXPECT_TRUE(controller->canShowAd);
  EXPECT_TRUE(controller->ShowInterstitial());
}

TEST_F(TollgateTest, BannerShowsOnlyAfterItLoadedAndAnUnloadedShowRequestsTwice) {
  Tollgate* controller = CreateController();
  // Setting the flag and calling Init by hand skips the consent and the fetch. The loaded event is
  // hooked up by hand too, since the start-up chain is not there to do it.
  controller->IsInitialized = true;  // the SDK up without the start-up chain
  AdMediation::Init("k");
  AdMediation::onBannerAdLoaded().Add(controller, &Tollgate::BannerAdLoadedEvent);
  int loadedEvents = 0;
  Tollgate::OnBannerAdLoaded().Add(&loadedEvents, [&] { ++loadedEvents; });

  // No banner is loaded yet, so this one call sends two load requests and shows nothing. Both
  // requests are answered, which is why loadedEvents reaches 2 below.
  controller->ShowBanner();
  EXPECT_EQ(LogCount("Fairwind: Requesting Banner."), 2u);
  EXPECT_EQ(Calls("mediation"), (std::vector<std::string>{"Init key", "LoadBanner SMART 2", "LoadBanner SMART 2"}));
  RealSeconds(0.6);
  EXPECT_TRUE(controller->isBannerLoaded);
  EXPECT_EQ(loadedEvents, 2);
  ASSERT_NE(HouseObject("Banner"), nullptr);
  EXPECT_FALSE(HouseObject("Banner")->activeSelf()) << "a loaded banner waits hidden";

  // With a banner loaded, the same call now reveals the hidden object instead of requesting.
  controller->ShowBanner();
  EXPECT_TRUE(HouseObject("Banner")->activeSelf());
  controller->HideBanner();
  // Hiding destroys the object and clears isBannerLoaded, so showing a banner again has to wait
  // for the replacement to load.
  EXPECT_EQ(HouseObject("Banner"), nullptr) << "destroyed, a fresh one loads hidden";
  EXPECT_FALSE(controller->isBannerLoaded);

  std::string error;
  ASSERT_TRUE(Config::Set("houseAds.fill", "0", &error));
  // The network already exists and holds its own tuning, so the changed fill value has to be read
  // into it again before the request.
  HouseAdNetwork::Get().tuning = HouseAdTuning::FromConfig();
  AdMediation::onBannerAdLoadFailed().Add(controller, &Tollgate::BannerAdLoadFailedEvent);
  controller->RequestBanner();
  RealSeconds(0.6);
  EXPECT_TRUE(Log::Contains("Fairwind: Banner Failed to load: No fill"));
}

TEST_F(TollgateTest, RewardedVideoPaysOnceAfterItsTimeAndNothingWhenClosedEarly) {
  std::string error;
  // Shortens the reward time to 2 s before the start-up, so the waits below can fall on either
  // side of it.
  ASSERT_TRUE(Config::Set("houseAds.rewardSeconds", "2", &error));
  Tollgate* controller = StartUp();
  int paid = 0;
  Tollgate::OnRewardedVideoCompleted().Add(&paid, [&] { ++paid; });
  RealSeconds(0.6);
  ASSERT_TRUE(controller->IsRewardedVideoAvailable());

  controller->ShowRewardedVideo();
  RealSeconds(1);
  Close("Rewarded");
  // Brings the total to 2.5 s since the show, past the 2 s mark: closing early must cancel the
  // reward and not merely postpone it.
  RealSeconds(1.5);
  EXPECT_EQ(paid, 0) << "closed after 1 s of 2";

  ASSERT_TRUE(controller->IsRewardedVideoAvailable()) << "a new video loaded after the close";
  controller->ShowRewardedVideo();
  // The reward is paid while the video is still open, once its 2 s have passed. Staying open for 3
  // s more and then closing must not pay again.
  RealSeconds(2.5);
  EXPECT_EQ(paid, 1);
  RealSeconds(3);
  Close("Rewarded");
  RealSeconds(0.1);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(LogCount("Fairwind: RewardedVideo completed."), 1u);
  // Just 0.1 s after the close the next video has not loaded, whereas the wait after the start-up
  // was 0.6 s.
  controller->ShowRewardedVideo();  // nothing ready yet: nothing happens
  EXPECT_FALSE(HouseObject("Rewarded")->activeSelf());
}

TEST_F(TollgateTest, TheMediationKeyFollowsThePlatformAndAnEmptyOneStillStartsCrossPromoAndAnalytics) {
  struct Case {
    Platforms platform;
    const char* key;
  };
  // Amazon and UDP are both expected to take Google's key. The separate value "m" makes it visible
  // if the Amazon key were picked instead.
  const Case cases[] = {{Platforms::Google, "g"}, {Platforms::Amazon, "g"}, {Platforms::UDP, "g"}, {Platforms::Apple, "a"}};
  Tollgate* controller = CreateController();
  for (const Case& c : cases) {
    TGSettings::Instance().MEDKEY_Google = "g";
    TGSettings::Instance().MEDKEY_Amazon = "m";
    TGSettings::Instance().MEDKEY_Apple = "a";
    TGSettings::SetPlatform(c.platform);
    controller->SetMediationKey();
    EXPECT_EQ(controller->MED_KEY, c.key) << EnumName(c.platform);
  }

  // An answer without an ISKey row empties the key.
  TGSettings::SetPlatform(Platforms::Google);
  server.Set(kIdsPath, test::LoopbackServer::Answer{200, IdsAnswer(R"({"Platform":"Google","Network":"FBAppId","AdKey":"fb"})")});
  controller = StartUp();
  EXPECT_FALSE(controller->IsInitialized);
  EXPECT_TRUE(Log::Contains("Fairwind: Mediation key is empty. Aborting initialization !"));
  EXPECT_TRUE(controller->_PellixAds && controller->_GameAnalytics);
  // Without a key the ad SDK is not touched at all, not even with the consent.
  EXPECT_TRUE(Calls("mediation").empty());

  // Closing the dialogue again restarts the chain; the attached components are kept.
  controller->_Privacy->HideConsent();
  SettleWeb();
  // The second request shows that hiding the dialogue starts the chain again as long as the
  // controller is not initialized. Once it is initialized, closing the dialogue does not fetch
  // again.
  EXPECT_EQ(server.RequestCount(kIdsPath), 2u);
  EXPECT_EQ(controller->gameObject()->GetComponents<PellixAds>().size(), 1u);
  EXPECT_EQ(controller->gameObject()->GetComponents<TG_GameAnalytics>().size(), 1u);
}

TEST_F(TollgateTest, StartMediationDuringAFetchDoesNothing) {
  // The delay of 0.3 s keeps the first fetch open while the other two calls come in, so they must
  // be dropped and not queued.
  server.Set(kIdsPath, test::LoopbackServer::Answer{200, IdsAnswer(), 0.3});
  Tollgate* controller = CreateController();
  controller->StartMediation();
  controller->StartMediation();
  controller->StartMediation();
  SettleWeb();
  EXPECT_EQ(server.RequestCount(kIdsPath), 1u);
  EXPECT_EQ(LogCount("Fairwind: Initializing Crosspromo!"), 1u);
  EXPECT_TRUE(controller->IsInitialized);
}

TEST_F(TollgateTest, PauseReachesTheSdksOnlyOnceInitialized) {
  Tollgate* controller = CreateController();
  // Pausing before the start-up must reach neither SDK, as neither has been initialized.
  Application::Pause(true);
  Application::Pause(false);
  EXPECT_TRUE(Calls("mediation").empty());
  EXPECT_TRUE(Calls("attribution").empty());

  StartUp();
  ASSERT_TRUE(controller->IsInitialized);
  Application::Pause(true);
  Application::Pause(false);
  const auto mediation = Calls("mediation");
  EXPECT_EQ(std::count(mediation.begin(), mediation.end(), "OnApplicationPause true"), 1);
  EXPECT_EQ(std::count(mediation.begin(), mediation.end(), "OnApplicationPause false"), 1);
  const auto attribution = Calls("attribution");
  // One connect from the start-up and one from the pause cycle. Pausing and resuming reach the
  // mediation SDK separately, but add a single attribution call, the resume; rfind with position 0
  // tests for a prefix.
  ASSERT_EQ(attribution.size(), 2u);
  EXPECT_EQ(attribution[1].rfind("Connect resume ", 0), 0u);
}

TEST_F(TollgateTest, ForwardersDoNothingWhileTheirComponentIsAbsentAndASecondControllerGoes) {
  // The start-up has not run, so the consent, cross-promotion and analytics components do not
  // exist. The calls below must return without touching them, and those with a result must give
  // false.
  Tollgate* controller = CreateController();
  controller->HideConsentDialogue();
  controller->ShowCrosspromoIcon();
  controller->HideCrosspromoIcon();
  controller->ShowCrosspromoBanner();
  controller->HideCrosspromoBanner();
  controller->ShowCrosspromoVideo();
  controller->HideCrosspromoVideo();
  controller->ShowCrosspromoNativeAd();
  controller->HideCrosspromoNativeAd();
  controller->DestroyCrossPromo(AdTypes::ICON);
  controller->SceneLoadEvent("MainMenu");
  controller->SceneLoadEvent("GamePlay", 2);
  controller->LevelStartEvent(1);
  controller->LevelWinEvent(1);
  controller->LevelFailedEvent(1);
  controller->CrossPromoAdDisplayed(AdTypes::ICON, "x");
  controller->CrossPromoAdClicked(AdTypes::ICON, "x");
  EXPECT_FALSE(controller->IsCrossPromoInitialized());
  EXPECT_FALSE(controller->ShowCrosspromoInterstitial());
  EXPECT_FALSE(controller->ShowCrosspromoInterstitialVideo());
  EXPECT_FALSE(controller->ShowCrosspromoVideoWithPosition(1, 2));
  EXPECT_FALSE(controller->ShowCrosspromoNativeAdWithPosition(1, 2));

  GameObject* second = GameObject::Create("Tollgate");
  // The extra controller has to be gone by the time AddComponent returns, as no frame runs before
  // the checks. The first one stays the instance.
  second->AddComponent<Tollgate>();
  EXPECT_EQ(Tollgate::Instance(), controller);
  EXPECT_EQ(Object::FindObjectsOfType<Tollgate>(true).size(), 1u);
}

TEST_F(TollgateTest, TheGameManagerCreatesOneControllerUnlessTheSceneHasOne) {
  GameManager::Instance();
  ASSERT_NE(Tollgate::Instance(), nullptr);
  EXPECT_EQ(Tollgate::Instance()->gameObject()->name(), "Tollgate");
  EXPECT_EQ(Object::FindObjectsOfType<Tollgate>(true).size(), 1u);
  // This scene has no controller of its own, so one found after loading it must be the controller
  // created before.
  SceneManager::Register("Empty Test Scene", [] { GameObject::Create("Floor"); });
  SceneManager::LoadScene("Empty Test Scene");
  Frames(2);
  ASSERT_NE(GameObject::Find("Floor"), nullptr);
  EXPECT_NE(Tollgate::Instance(), nullptr) << "it survives scene loads";

  RestartEngine();
  GameObject* authored = GameObject::Create("Authored Mediation");
  // An inactive controller in the scene must count as well. The argument true includes inactive
  // objects in the search, without which this one would be missed.
  authored->SetActive(false);
  Tollgate* existing = authored->AddComponent<Tollgate>();
  GameManager::Instance();
  const auto controllers = Object::FindObjectsOfType<Tollgate>(true);
  ASSERT_EQ(controllers.size(), 1u);
  EXPECT_EQ(controllers[0], existing);
}

}  // namespace
}  // namespace mtb
