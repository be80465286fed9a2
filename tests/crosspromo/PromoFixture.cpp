/*
 * Gives the cross-promotion tests an engine, a running product server and a game configured to use
 * it. The sample data is written once per test suite, while the server is started anew for each
 * test. Configure points the game at the server and runs again after an engine restart.
 */
#include "PromoFixture.h"

#include "SampleData.h"
#include "ads/Tollgate.h"
#include "content/crosspromo/PellixAdsTemplates.h"
#include "crosspromo/SharedUtils.h"
#include "platform/config/Config.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "support/WebWait.h"

namespace mtb::test {

void PromoTest::SetUpTestSuite() {
  sample_ = new TempDir();
  std::string error;
  ASSERT_TRUE(tools::SampleData::Write(sample_->path(), &error)) << error;
}

void PromoTest::TearDownTestSuite() {
  delete sample_;
  sample_ = nullptr;
}

const std::filesystem::path& PromoTest::sampleDir() { return sample_->path(); }

void PromoTest::SetUp() {
  EngineTest::SetUp();
  server_ = std::make_unique<tools::ProductServer>(sample_->path());
  std::string error;
  ASSERT_TRUE(server_->Start("127.0.0.1", 0, &error)) << error;
  Configure();
}

void PromoTest::Restart() {
  RestartEngine();
  Configure();
}

// Needs a started server, because baseAddress is read here. Restart calls it again since the
// SharedUtils fields go back to their start values with a new engine run.
void PromoTest::Configure() {
  std::string error;
  ASSERT_TRUE(Config::Set("productServer", server_->baseAddress(), &error)) << error;
  PellixAdsTemplates::Register();
  SharedUtils::ProjectID = 3;
  SharedUtils::Signature = tools::SampleData::kSampleSignature;
  SharedUtils::EnableLogs = true;
}

void PromoTest::TearDown() {
  EngineTest::TearDown();  // closes the game's connections first, so the server stops at once
  server_->Stop();
}

PellixAds* PromoTest::StartPromo() {
  // The end of the controller's start-up: analytics, then the cross-promotion component.
  Tollgate* controller = Tollgate::Instance();
  if (!controller) controller = GameObject::Create("Tollgate")->AddComponent<Tollgate>();
  if (!controller->_GameAnalytics) controller->StartAnalytics();
  // Cleared so that the pointer returned below comes from this StartCrosspromo call; the
  // controller and its analytics are reused when they already exist.
  controller->_PellixAds = nullptr;
  controller->StartCrosspromo();
  return controller->_PellixAds.Get();
}

bool PromoTest::RunUntilFetchEnds(PellixAds* ads, double wallSeconds) {
  return RunFramesUntil(engine(), [ads] { return ads->report().finished; }, wallSeconds);
}

size_t PromoTest::LogCount(const std::string& text) const { return Log::CountContaining(text); }

}  // namespace mtb::test
