/*
 * Runs the controller's fetch of mediation ids against a local server and checks what each kind of
 * answer does to the settings, the log and the start-up. Fetch() plants an answer and a built-in
 * key, starts mediation and waits for the web traffic to settle; the tests then read the
 * TGSettings and AnalyticsSettings singletons. The answer is two JSON lines, the first with id
 * rows and the second with banner rows. A failed fetch leaves the built-in key in force, whereas a
 * successful one replaces it, even with an empty key.
 */
#include <string>

#include <gtest/gtest.h>

#include "ads/AdsFixture.h"
#include "ads/TGSettings.h"
#include "crosspromo/SharedUtils.h"
#include "platform/config/Config.h"
#include "platform/core/Log.h"
#include "platform/sdk/AnalyticsSettings.h"

namespace mtb {
namespace {

class MediationFetchTest : public test::AdsFixture {
 protected:
  // One fetch against the server's answer; the built-in Google key is "built-in".
  Tollgate* Fetch(const test::LoopbackServer::Answer& answer) {
    // The answer and the built-in key must be in place before StartMediation(), which sends the
    // request and falls back on that key. An existing controller is reused, so a test that wants a
    // fresh one restarts the engine first.
    server.Set(kIdsPath, answer);
    TGSettings::Instance().MEDKEY_Google = "built-in";
    Tollgate* controller = Tollgate::Instance() ? Tollgate::Instance() : CreateController();
    controller->StartMediation();
    SettleWeb();
    return controller;
  }
  // Pastes its arguments into the JSON without escaping them. A caller may thus pass a JSON
  // escape: "spaced \\t" in C++ reaches the parser as backslash-t and is read as a tab.
  static std::string Row(const char* platform, const char* network, const char* key) {
    return std::string(R"({"Platform":")") + platform + R"(","Network":")" + network + R"(","AdKey":")" + key + R"("})";
  }
};

TEST_F(MediationFetchTest, EachOutcomeLogsAndStartUpAlwaysGoesOn) {
  struct Case {
    const char* name;
    test::LoopbackServer::Answer answer;
    bool refused;
    const char* key;  // MEDKEY_Google afterwards
    const char* log;
  };
  // Two rows deserve care. "no ISKey row" is a successful fetch, so it wipes "built-in" and leaves
  // an empty key, unlike the failures above it. "blanks around the key" expects both the spaces
  // and the decoded tab to be trimmed from MEDKEY_Google.
  const Case cases[] = {
      {"success", {200, IdsAnswer()}, false, "server-google-key", "Fairwind: Mediation data fetched from server !"},
      {"refused", {200, IdsAnswer()}, true, "built-in", "Fairwind: "},
      {"HTTP 500", {500, "server trouble"}, false, "built-in", "Fairwind: HTTP 500"},
      {"Failed", {200, "Signature Failed"}, false, "built-in", "Fairwind: Signature Failed"},
      {"No Data", {200, "No Data"}, false, "built-in", "Fairwind: Mediation data is not available on the server for this project!"},
      {"one line", {200, R"({"Data":[]})"}, false, "built-in", "expected two lines"},
      {"bad JSON on line 2", {200, "{\"Data\":[]}\n{\"Data\":[{\"Platform\":"}, false, "built-in", "line 2"},
      {"wrong-typed field", {200, "{\"Data\":[{\"BannerSize\":\"big\"}]}\n{\"Data\":[]}"}, false, "built-in", "line 1"},
      {"no ISKey row", {200, IdsAnswer(Row("Google", "FBAppId", "fb"))}, false, "", "Fairwind: Mediation key is empty. Aborting initialization !"},
      {"blanks around the key", {200, IdsAnswer(Row("Google", "ISKey", "  spaced \\t"))}, false, "spaced",
       "Fairwind: Mediation data fetched from server !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    Configure();
    // The server still holds a good answer here, but the request goes to an address that refuses
    // it, so "server-google-key" must not turn up.
    if (c.refused) {
      std::string e;
      ASSERT_TRUE(Config::Set("productServer", test::LoopbackServer::RefusedUrl(), &e));
    }
    // Log lines from earlier cases stay below this serial and do not count, which lets the check
    // below ask for exactly one cross-promotion start per case.
    const uint64_t since = Log::NextSerial();
    Tollgate* controller = Fetch(c.answer);
    EXPECT_EQ(TGSettings::Instance().MEDKEY_Google, c.key);
    EXPECT_GE(Log::CountContaining(c.log, since), 1u);
    EXPECT_EQ(Log::CountContaining("Fairwind: Initializing Crosspromo!", since), 1u) << "InitializeMediation ran";
    // Initialization depends on the key and not on the fetch: HTTP 500 with "built-in" still
    // initializes, while a good answer without a key does not.
    EXPECT_EQ(controller->IsInitialized, std::string(c.key) != "");
  }
  // The form: signature, project id (-1 sent as is) and platform name.
  const auto sent = server.Requests(kIdsPath).back();
  EXPECT_EQ(sent.fields.at("ProjectId"), "-1");
  EXPECT_EQ(sent.fields.at("Platform"), "Google");
  EXPECT_EQ(sent.fields.count("Signature"), 1u);
}

TEST_F(MediationFetchTest, AnInvalidInsideAKeyFailsWithoutLoggingTheKeys) {
  const std::string secret = "KEY-WITH-Invalid-INSIDE";
  // The answer is well-formed and comes with status 200, yet the word "Invalid" inside a key makes
  // it count as a failure. The second row checks that masking covers the other networks' keys as
  // well as ISKey.
  Fetch({200, IdsAnswer(Row("Google", "ISKey", secret.c_str()) + "," + Row("Google", "GASecretKey", "ga-secret"))});
  EXPECT_EQ(TGSettings::Instance().MEDKEY_Google, "built-in") << "still a failure";
  EXPECT_FALSE(Log::Contains(secret));
  EXPECT_FALSE(Log::Contains("ga-secret"));
  EXPECT_TRUE(Log::Contains(R"("AdKey":"***")"));
  // Caps the length of each logged line at 340 characters, so a long server answer cannot be
  // logged whole.
  for (const LogLine& line : Log::Lines()) EXPECT_LE(line.text.size(), 300u + 40u);
}

TEST_F(MediationFetchTest, RowsFillThePlatformsRecordsAndReachTheAnalyticsSettings) {
  TGSettings::Instance().Facebook_AppID = "authored-fb";
  const std::string ids = Row("Google", "ISKey", " g-key ") + "," + Row("UDP", "ISKey", "udp-key") + "," +
                          Row("Google", "FBAppId", "fb-google") + "," + Row("Apple", "FBAppId", "fb-apple") + "," +
                          Row("Google", "GAGameKey", "ga-g") + "," + Row("Google", "GASecretKey", "gs-g") + "," +
                          Row("Apple", "GAGameKey", "ga-a") + "," + Row("Amazon", "GAGameKey", "ga-amazon") + "," +
                          Row("Web", "ISKey", "ignored") + "," + Row("Google", "Unknown", "ignored");
  // Google has two rows here, so the later pair, size 2 and position 2, is the one expected
  // further down, where size 2 reads back as Rectangle.
  const std::string banners = R"({"Platform":"Google","BannerSize":1,"BannerPosition":1},)"
                              R"({"Platform":"Google","BannerSize":2,"BannerPosition":2},)"
                              R"({"Platform":"Apple","BannerSize":3,"BannerPosition":1})";
  // The trailing line break must not count as a third line of the answer.
  Fetch({200, IdsAnswer(ids, banners) + "\n"});
  const TGSettings& s = TGSettings::Instance();
  EXPECT_EQ(s.Google_IDs.ISKey, " g-key ") << "the record keeps the blanks";
  EXPECT_EQ(s.MEDKEY_Google, "g-key");
  EXPECT_EQ(s.Amazon_IDs.ISKey, "udp-key") << "UDP rows fill the Amazon record";
  EXPECT_EQ(s.MEDKEY_Amazon, "udp-key");
  // No Apple ISKey row was sent, so the Apple key ends up empty; the Google key is not borrowed
  // for it.
  EXPECT_EQ(s.MEDKEY_Apple, "");
  EXPECT_EQ(s.Facebook_AppID, "fb-apple") << "the last non-empty one";
  EXPECT_EQ(s.banner_Google.BannerSize, 2) << "a later row for the same platform wins";
  EXPECT_EQ(TGSettings::GetBannerSize(), MediationBannerSize::Rectangle);
  EXPECT_EQ(s.BannerPosition, 2);
  const AnalyticsSettings& analytics = AnalyticsSettings::Instance();
  EXPECT_EQ(analytics.platforms[0].gameKey, "ga-g");
  EXPECT_EQ(analytics.platforms[0].secretKey, "gs-g");
  EXPECT_EQ(analytics.platforms[1].gameKey, "ga-a");
  EXPECT_EQ(analytics.platforms[1].secretKey, "");

  // No banner row for the platform: size 0 (requested as smart) and position 0.
  RestartEngine();
  Configure();
  // The fetch succeeds but its one banner row belongs to Apple, so nothing may leak from it into
  // the Google settings.
  Fetch({200, IdsAnswer(Row("Google", "ISKey", "k"), R"({"Platform":"Apple","BannerSize":3,"BannerPosition":1})")});
  EXPECT_EQ(TGSettings::GetBannerSize(), MediationBannerSize::Smart);
  EXPECT_EQ(TGSettings::Instance().BannerPosition, 0);
}

}  // namespace
}  // namespace mtb
