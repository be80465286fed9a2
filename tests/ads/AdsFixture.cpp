/*
 * Runs the monetization layer against a local HTTP server and offers helpers to drive frames and
 * read back what happened. SetUp prepares the server's answers before pointing the configuration
 * at it; StartUp then creates or reuses the controller and runs frames until it settles. Tests
 * check the outcome through the service call records and the log.
 */
#include "ads/AdsFixture.h"

#include "ads/TG_PrivacyConsent.h"
#include "content/ConsentDialogueTemplate.h"
#include "crosspromo/SharedUtils.h"
#include "platform/config/Config.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/sdk/ServiceCalls.h"
#include "support/WebWait.h"

namespace mtb::test {

void AdsFixture::SetUp() {
  EngineTest::SetUp();
  ConsentDialogueTemplate::Register();
  server.Set(kIdsPath, LoopbackServer::Answer{200, IdsAnswer()});
  SetRegion(R"({"is_request_in_eea_or_unknown":false})");
  Configure();
}

void AdsFixture::TearDown() { EngineTest::TearDown(); }

// Both services point at the one loopback server, which tells them apart by path. Failures are
// reported with the configuration's own error text.
void AdsFixture::Configure() {
  std::string error;
  EXPECT_TRUE(Config::Set("productServer", server.url(), &error)) << error;
  EXPECT_TRUE(Config::Set("regionService", server.url(), &error)) << error;
  EXPECT_TRUE(Config::Set("houseAds.loadSeconds", "0.5", &error)) << error;
  SharedUtils::EnableLogs = true;
}

// The answer is two JSON documents separated by a newline, banner rows first and id rows second,
// although the parameters come in the opposite order.
std::string AdsFixture::IdsAnswer(const std::string& idRows, const std::string& bannerRows) {
  return R"({"Data":[)" + bannerRows + "]}\n" + R"({"Data":[)" + idRows + "]}";
}

void AdsFixture::SetRegion(const std::string& body, int status, double delay) {
  server.Set(kRegionPath, LoopbackServer::Answer{status, body, delay});
}

Tollgate* AdsFixture::CreateController() {
  return GameObject::Create("Tollgate")->AddComponent<Tollgate>();
}

Tollgate* AdsFixture::StartUp() {
  Tollgate* controller = Tollgate::Instance() ? Tollgate::Instance() : CreateController();
  controller->Initialize();
  // Start-up ends in one of two ways: analytics exists, or the privacy dialogue is shown and waits
  // for the player. A caller that needs a fully initialised controller must check for that itself.
  EXPECT_TRUE(RunFramesUntil(engine(), [&] {
    return controller->_GameAnalytics != nullptr || (controller->_Privacy && controller->_Privacy->isShown());
  })) << "start-up did not finish";
  return controller;
}

void AdsFixture::SettleWeb() { EXPECT_TRUE(RunUntilWebIdle(engine())); }

// The tiny allowance keeps floating-point rounding from costing an extra frame. Each pass advances
// the engine by 1/60 s, while the loop ends on the real-time clock.
void AdsFixture::RealSeconds(double seconds) {
  const double until = Time::realtimeAsDouble() + seconds - 1e-9;
  while (Time::realtimeAsDouble() < until) engine().Frame(1.0f / 60.0f);
}

// Records keep their order. One without an argument is given as the bare operation name, with no
// trailing space.
std::vector<std::string> AdsFixture::Calls(const std::string& service) const {
  std::vector<std::string> calls;
  for (const ServiceCall& call : ServiceCalls::All())
    if (call.service == service) calls.push_back(call.arg.empty() ? call.op : call.op + " " + call.arg);
  return calls;
}

size_t AdsFixture::LogCount(const std::string& text) const { return Log::CountContaining(text); }

}  // namespace mtb::test
