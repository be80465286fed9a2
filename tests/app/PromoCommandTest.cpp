/*
 * Runs the promo sync command against a product server started inside the test and checks its JSON
 * report, exit code and downloaded files. Each test gets a fresh server with sample data and an
 * empty data directory, and Sync joins the two on one command line. Tests change what happens
 * through extra options, another signature or answers set on the server beforehand.
 */
#include <filesystem>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "ProductServer.h"
#include "SampleData.h"
#include "support/EngineTest.h"

namespace mtb::test {
namespace {
namespace fs = std::filesystem;
using tools::SampleData;

class PromoCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(SampleData::Write(sample_.path(), &error)) << error;
    server_ = std::make_unique<tools::ProductServer>(sample_.path());
    // Port 0 takes any free port, so tests running side by side do not collide. Sync gets the real
    // one from baseAddress().
    ASSERT_TRUE(server_->Start("127.0.0.1", 0, &error)) << error;
  }
  // The extra words go last, behind the defaults. A test can therefore repeat an option, as
  // "--project-id three" does after the default 3.
  CommandResult Sync(std::vector<std::string> extra, std::string signature = SampleData::kSampleSignature) {
    std::vector<std::string> words = {"promo", "sync", "--server", server_->baseAddress(), "--project-id", "3",
                                      "--signature", signature, "--data-dir", data_.path().string(), "--json"};
    words.insert(words.end(), extra.begin(), extra.end());
    return RunMtb(words);
  }
  // With exceptions off, output that is not JSON gives a discarded value instead of throwing, and
  // a test can then print the raw text.
  static nlohmann::json Parse(const CommandResult& r) { return nlohmann::json::parse(r.out, nullptr, false); }

  TempDir sample_;
  TempDir data_;
  std::unique_ptr<tools::ProductServer> server_;
};

TEST_F(PromoCommand, ASyncFetchesEverythingAndASecondOneKeepsTheFiles) {
  const CommandResult first = Sync({"--show", "ICON", "--show", "INTERSTITIAL", "--show", "REWARDED"});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const auto report = Parse(first);
  ASSERT_FALSE(report.is_discarded()) << first.out;
  EXPECT_EQ(report["project"], "ok");
  EXPECT_EQ(report["placements"], "ok");
  EXPECT_EQ(report["catalogue"], "ok");
  EXPECT_EQ(report["entries"].size(), 4u);
  EXPECT_EQ(report["downloaded"].size(), 4u);
  EXPECT_TRUE(fs::exists(data_.path() / "7" / "video.mp4"));
  // The shown entries follow the order of the --show options: icon, interstitial, rewarded.
  EXPECT_EQ(report["shown"][0]["name"], "Pebble Brigade");
  EXPECT_EQ(report["shown"][1]["index"], 1);
  EXPECT_FALSE(report["shown"][1]["promo"].get<std::string>().empty());
  // The sample has no rewarded promo to show. That is reported as index -1 and a null next entry,
  // and the command still exits 0.
  EXPECT_EQ(report["shown"][2]["index"], -1);
  EXPECT_TRUE(report["next"]["REWARDED"].is_null());
  EXPECT_EQ(report["next"]["ICON"]["index"], 0);  // one icon: the rotation comes back to it

  // The second run uses the same data directory, so the four files of the first are found and
  // kept.
  const auto second = Parse(Sync({}));
  EXPECT_TRUE(second["downloaded"].empty());
  EXPECT_EQ(second["kept"].size(), 4u);
}

TEST_F(PromoCommand, AWrongSignatureStopsTheStartAndIsNeverPrinted) {
  const std::string secret = "WRBAF-9z5e9k4e7d7u0a4q8x8b9n0h6q2a4x8v1m5";
  const CommandResult result = Sync({}, secret);
  EXPECT_EQ(result.exitCode, 1);
  const auto report = Parse(result);
  EXPECT_EQ(report["project"], "refused");
  EXPECT_EQ(report["catalogue"], "refused");
  EXPECT_FALSE(report["fetchCompleted"].get<bool>());
  // Both streams are searched, since a signature could slip out through an error message as well
  // as through the report.
  EXPECT_EQ(result.out.find(secret), std::string::npos);
  EXPECT_EQ(result.err.find(secret), std::string::npos);
}

TEST_F(PromoCommand, AStalledServerEndsAtTheRequestTimeOut) {
  // The 60 s delay is far beyond the 0.5 s limit set below, so only the time-out can end the
  // requests. The report calls this "transport-error", as distinct from the "refused" of a wrong
  // signature.
  tools::ProductServer::Answer stalled;
  stalled.delaySeconds = 60;
  server_->SetAnswer("/kivo/fetchproject.php", stalled);
  server_->SetAnswer("/tg/fetchServerAdIds.php", stalled);  // the mediation layer's request too
  server_->SetAnswer("/pellixads/scripts/fetchcpproject.php", stalled);
  const CommandResult result = Sync({"--http-timeout", "0.5"});
  EXPECT_EQ(result.exitCode, 1);
  const auto report = Parse(result);
  EXPECT_EQ(report["project"], "transport-error");
  EXPECT_EQ(report["catalogue"], "transport-error");
}

TEST_F(PromoCommand, BadArgumentsExitWithTwo) {
  const std::vector<std::vector<std::string>> cases = {
      {"--show", "BOGUS"}, {"--platform", "Nokia"}, {"--brand", "x"}, {"--category", "Chess"},
      {"--http-timeout", "-1"}, {"--project-id", "three"}};
  // Each case adds one bad option to an otherwise complete command line, so the 2 can only come
  // from that option. A failed sync exits 1 instead.
  for (const auto& extra : cases) EXPECT_EQ(Sync(extra).exitCode, 2) << extra[0];
  EXPECT_EQ(RunMtb({"promo", "sync"}).exitCode, 2);  // no server
  EXPECT_EQ(RunMtb({"promo", "upload", "--server", server_->baseAddress()}).exitCode, 2);
}

}  // namespace
}  // namespace mtb::test
