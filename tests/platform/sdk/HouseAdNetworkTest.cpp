/*
 * Drives the house ad network through AdMediation's calls and events while the engine's clock is
 * moved on by Seconds and Frames. A load is answered by an event on a later frame, so each test
 * asks, lets time pass and then reads its counters. Settings are put in place before Init, and
 * again after an engine restart. Buttons are pressed on the placeholder objects found below the
 * network's own transform.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/config/Config.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/sdk/AdMediation.h"
#include "platform/sdk/houseads/HouseAdNetwork.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class HouseAdNetworkTest : public test::EngineTest {
 protected:
  // A failed ASSERT here returns from this helper only; the test that called it carries on.
  void Use(const char* key, const char* value) {
    std::string error;
    ASSERT_TRUE(Config::Set(key, value, &error)) << error;
  }
  // A slash in the name steps down to a child, as in "Interstitial/Close". The result is null when
  // nothing matches.
  GameObject* Placeholder(const std::string& name) {
    Transform* found = HouseAdNetwork::Get().transform()->Find(name);
    return found ? found->gameObject() : nullptr;
  }
  // Which of `loads` interstitial loads were filled, for the engine's seed.
  std::vector<bool> Fills(int loads) {
    std::vector<bool> filled;
    int ready = 0;
    AdMediation::onInterstitialAdReady().Add(&ready, [&] { ++ready; });
    for (int i = 0; i < loads; ++i) {
      const int before = ready;
      AdMediation::LoadInterstitial();
      // Must outlast the load time, which the caller sets to 1 second; with a longer one, a late
      // answer would be counted as no fill.
      Seconds(1.2f);
      filled.push_back(ready > before);
      if (ready > before) {
        AdMediation::ShowInterstitial();  // use it up, so the next load can fill again
        EventSystem::Press(Placeholder("Interstitial/Close"));
      }
    }
    return filled;
  }
};

TEST_F(HouseAdNetworkTest, LoadsAnswerAfterTheirRealTimeOnALaterFrame) {
  Use("houseAds.loadSeconds", "1");
  AdMediation::Init("key");
  int loaded = 0;
  int failed = 0;
  AdMediation::onBannerAdLoaded().Add(&loaded, [&] { ++loaded; });
  AdMediation::onBannerAdLoadFailed().Add(&failed, [&](std::string) { ++failed; });
  AdMediation::LoadBanner(MediationBannerSize::Rectangle, kBannerPositionTop);
  Time::SetTimeScale(0);  // real time still passes
  Seconds(0.95f);
  // 0.95 seconds falls short of the 1 second load time; the next 0.1 brings it to 1.05.
  EXPECT_EQ(loaded, 0);
  Seconds(0.1f);
  EXPECT_EQ(loaded, 1);
  GameObject* banner = Placeholder("Banner");
  ASSERT_NE(banner, nullptr);
  // Loading only prepares the banner; it stays hidden until DisplayBanner.
  EXPECT_FALSE(banner->activeSelf());
  EXPECT_EQ(banner->GetComponent<RectTransform>()->sizeDelta(), Vector2(300, 250));
  EXPECT_EQ(banner->GetComponent<RectTransform>()->anchorMin().y, 1.0f) << "at the top";
  AdMediation::DisplayBanner();
  EXPECT_TRUE(banner->activeSelf());
  AdMediation::HideBanner();
  EXPECT_FALSE(banner->activeSelf());

  // A full-screen load shows once; a show with nothing ready does nothing.
  int closed = 0;
  AdMediation::onInterstitialAdClosed().Add(&closed, [&] { ++closed; });
  AdMediation::LoadInterstitial();
  Seconds(1.1f);
  AdMediation::ShowInterstitial();
  ASSERT_TRUE(Placeholder("Interstitial")->activeSelf());
  ASSERT_TRUE(EventSystem::Press(Placeholder("Interstitial/Close")));
  EXPECT_EQ(closed, 0) << "never inside the call that caused it";
  Frames(1);
  EXPECT_EQ(closed, 1);
  // The one loaded ad has been used up, so this call must leave the placeholder hidden.
  AdMediation::ShowInterstitial();
  EXPECT_FALSE(Placeholder("Interstitial")->activeSelf());
  EXPECT_EQ(failed, 0);
}

TEST_F(HouseAdNetworkTest, FillIsAChanceRepeatableWithTheSeed) {
  Use("houseAds.fill", "0.5");
  Use("houseAds.loadSeconds", "1");
  AdMediation::Init("key");
  const std::vector<bool> first = Fills(16);
  int filled = 0;
  for (bool f : first) filled += f;
  // 16 loads at 0.5 average 8 fills, and 3 to 13 are accepted. The seed is fixed, so the outcome
  // does not vary from run to run.
  EXPECT_GT(filled, 2);
  EXPECT_LT(filled, 14);

  // The restart returns the generator to its seed. The same settings and the same number of loads
  // must follow, or the draws would not line up.
  RestartEngine();
  Use("houseAds.fill", "0.5");
  Use("houseAds.loadSeconds", "1");
  AdMediation::Init("key");
  EXPECT_EQ(Fills(16), first) << "the same seed fills the same loads";
}

// The network wakes when the privacy check's reply arrives, a moment of real time: it must not
// take a draw from the game's generator, or a race's later draws would depend on the network.
TEST_F(HouseAdNetworkTest, WakingTakesNoDrawFromTheGamesGenerator) {
  Random::InitState(9);
  // Two draws are noted, then the seed is set again. If Init or waking took a draw between them,
  // the second would come out as the third number of the sequence.
  const uint32_t expected[] = {Random::NextUInt(), Random::NextUInt()};
  Random::InitState(9);
  EXPECT_EQ(Random::NextUInt(), expected[0]);
  AdMediation::Init("key");
  // Called for its effect alone, so that the network is there before the next draw.
  HouseAdNetwork::Get();
  EXPECT_EQ(Random::NextUInt(), expected[1]);
}

TEST_F(HouseAdNetworkTest, NothingHappensBeforeInitOrWithoutFill) {
  Use("houseAds.fill", "0");
  int failed = 0;
  std::string text;
  AdMediation::onBannerAdLoadFailed().Add(&failed, [&](std::string t) {
    ++failed;
    text = t;
  });
  // Asked before Init, this load is dropped rather than kept for later.
  AdMediation::LoadBanner(MediationBannerSize::Smart, kBannerPositionBottom);
  Seconds(2);
  EXPECT_EQ(failed, 0) << "no network before Init";
  EXPECT_EQ(HouseAdNetwork::Find(), nullptr);

  AdMediation::Init("key");
  AdMediation::LoadBanner(MediationBannerSize::Smart, kBannerPositionBottom);
  AdMediation::LoadInterstitial();
  Seconds(2);
  // Two banner loads were asked for in all, but only the one after Init is answered.
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(text, "No fill");
  EXPECT_FALSE(HouseAdNetwork::Get().interstitialReady()) << "an unfilled interstitial stays unready";
  // With a fill of 0, rewarded video is unavailable too, although no load was asked for here.
  EXPECT_FALSE(AdMediation::IsRewardedVideoAvailable());
}

}  // namespace
}  // namespace mtb
