/*
 * Drives the cross-promotion, level and scene event calls of a started controller and compares the
 * result with the JSON lines the analytics service writes to its file. Both tests start the
 * controller first, fire events through it, then read the whole file back through Events(). The
 * file holds at least one event ahead of those a test fires, so the checks count from the end or
 * skip index 0. The log text is checked next to the file.
 */
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ads/AdsFixture.h"
#include "ads/TGSettings.h"
#include "ads/TG_GameAnalytics.h"
#include "crosspromo/SharedUtils.h"
#include "kit/KivoSettings.h"
#include "platform/core/Log.h"
#include "platform/sdk/AnalyticsService.h"

namespace mtb {
namespace {

using Json = nlohmann::json;

class GameAnalyticsTest : public test::AdsFixture {
 protected:
  // Opens the file anew on each call, so it sees what was written since the last one. A missing
  // file gives an empty vector; a line that is not valid JSON makes Json::parse throw and fails
  // the test.
  std::vector<Json> Events() {
    std::ifstream file(dataDir() / AnalyticsService::kFileName);
    std::vector<Json> events;
    for (std::string line; std::getline(file, line);) events.push_back(Json::parse(line));
    return events;
  }
};

TEST_F(GameAnalyticsTest, CrossPromotionIdsNameThePlatformTheKindAndTheAppAsGiven) {
  struct Case {
    Platforms kitPlatform;
    AdTypes kind;
    const char* app;
    const char* displayed;
  };
  // A UDP kit build is expected to report as Google. The last row's colon and double blank must
  // come through unescaped and uncollapsed, although the colon also separates the parts of the id.
  const Case cases[] = {
      {Platforms::Google, AdTypes::ICON, "Pebble Brigade", "PellixAds:Displayed:Google:ICON:Pebble Brigade"},
      {Platforms::UDP, AdTypes::INTERSTITIALVIDEO, "Pebble Brigade", "PellixAds:Displayed:Google:INTERSTITIALVIDEO:Pebble Brigade"},
      {Platforms::Apple, AdTypes::NATIVE, "Odd: Name  2", "PellixAds:Displayed:Apple:NATIVE:Odd: Name  2"},
  };
  Tollgate* controller = StartUp();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.displayed);
    KivoSettings::Instance().Platform = c.kitPlatform;
    KivoSettings::OverrideSharedData();
    SharedUtils::EnableLogs = true;
    controller->CrossPromoAdDisplayed(c.kind, c.app);
    controller->CrossPromoAdClicked(c.kind, c.app);
    const auto events = Events();
    // Guards the unsigned size() - 2 below, which would wrap around with fewer than two events.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2]["eventId"], c.displayed);
    std::string clicked = c.displayed;
    // Swaps the 20-character prefix, so "PellixAds:Displayed:Google:ICON:Pebble Brigade" becomes
    // "PellixAds:Clicked:Google:ICON:Pebble Brigade".
    clicked.replace(0, std::string("PellixAds:Displayed:").size(), "PellixAds:Clicked:");
    EXPECT_EQ(events.back()["eventId"], clicked);
    const std::string platform = EnumName(SharedUtils::Platform);
    EXPECT_TRUE(Log::Contains("Fairwind: GameAnalytics: PellixAds [" + EnumName(c.kind) +
                              "] : Clicked -> Application Name : " + c.app + " Platform: " + platform));
  }
}

TEST_F(GameAnalyticsTest, LevelEventsAreProgressionsAndAnAppleBuildUsesTheSecondKeys) {
  TGSettings::SetPlatform(Platforms::Apple);
  TGSettings::Instance().MEDKEY_Apple = "apple-key";
  server.Set(kIdsPath, test::LoopbackServer::Answer{500, ""});  // keep the authored keys
  Tollgate* controller = StartUp();
  controller->LevelStartEvent(3);
  controller->LevelWinEvent(3);
  controller->LevelFailedEvent(4);
  controller->SceneLoadEvent("GamePlay", 2);
  const auto events = Events();
  // One event from the start-up, which carries the game key, plus one for each of the four calls
  // above.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0]["gameKey"], "house-game-key-apple");
  const Json expected[] = {
      {{"status", "start"}, {"progression", {"3"}}},
      {{"status", "complete"}, {"progression", {"3"}}},
      {{"status", "fail"}, {"progression", {"4"}}},
      {{"status", "start"}, {"progression", {"GamePlay", "2"}}},
  };
  // Index i + 1 skips that first event: expected[0] is compared with events[1], and expected[3]
  // with events[4].
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(events[i + 1]["type"], "progression");
    EXPECT_EQ(events[i + 1]["status"], expected[i]["status"]);
    EXPECT_EQ(events[i + 1]["progression"], expected[i]["progression"]);
  }
  EXPECT_TRUE(Log::Contains("Fairwind: GameAnalytics: Level Start -> Level : 3"));
  // The SDK's own object runs under the bridge.
  EXPECT_NE(controller->_GameAnalytics->transform()->Find("GameAnalytics(Clone)"), nullptr);
}

}  // namespace
}  // namespace mtb
