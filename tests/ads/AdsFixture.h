#pragma once
#include <string>
#include <vector>

#include "ads/Tollgate.h"
#include "support/EngineTest.h"
#include "support/LoopbackServer.h"

namespace mtb::test {

// A run of the monetization layer against a loopback server that answers as the region endpoint
// and the product server's mediation-ids path. The house network loads in 0.5 s, always filled,
// unless a test changes the configuration.
class AdsFixture : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Region, mediation answers and configuration again after RestartEngine.
  void Configure();

  static constexpr const char* kRegionPath = "/getconfig/pubvendors";
  static constexpr const char* kIdsPath = "/tg/fetchServerAdIds.php";
  // A successful mediation answer giving Google the key "server-google-key".
  static std::string IdsAnswer(const std::string& idRows = R"({"Platform":"Google","Network":"ISKey","AdKey":"server-google-key"})",
                               const std::string& bannerRows = R"({"Platform":"Google","BannerSize":3,"BannerPosition":1})");
  void SetRegion(const std::string& body, int status = 200, double delay = 0);

  Tollgate* CreateController();
  // Initialize() and frames until mediation is up (or the start-up ran through without a key).
  Tollgate* StartUp();
  void SettleWeb();
  void RealSeconds(double seconds);  // frames of 1/60 s until that much real time passed
  std::vector<std::string> Calls(const std::string& service) const;  // "op arg" of the record
  size_t LogCount(const std::string& text) const;

  LoopbackServer server;
};

}  // namespace mtb::test
