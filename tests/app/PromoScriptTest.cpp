/*
 * Plays promo scripts through the script command against a local product server with sample data.
 * The fixture starts the server before each test, and Script passes its address and a temporary
 * data directory to the run. A script's exit code is its verdict, and its output is shown only on
 * failure.
 */
#include <gtest/gtest.h>

#include "AppTestSupport.h"
#include "ProductServer.h"
#include "SampleData.h"
#include "support/EngineTest.h"

namespace mtb::test {
namespace {

class PromoScript : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(tools::SampleData::Write(sample_.path(), &error)) << error;
    server_ = std::make_unique<tools::ProductServer>(sample_.path());
    ASSERT_TRUE(server_->Start("127.0.0.1", 0, &error)) << error;
  }
  CommandResult Script(const std::string& name) {
    return RunMtb({"script", std::string(MTB_SOURCE_DIR "/tests/app/scripts/") + name, "--server",
                   server_->baseAddress(), "--data-dir", data_.path().string()});
  }
  TempDir sample_;
  TempDir data_;
  std::unique_ptr<tools::ProductServer> server_;
};

TEST_F(PromoScript, AnIconRotatedThreeTimesOpensItsStorePageOnceOnATap) {
  const CommandResult result = Script("promo-icon.mtb");
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
}

TEST_F(PromoScript, AFileStoreLinkIsNotOpened) {
  // The shared start of a row, left open after "AdType": so that each use adds its own type, file
  // and link. The two rows, types 1 and 2, both carry a file: link in place of a store page.
  const std::string row = R"({"Name":"Pebble Brigade","Project":7,"AdType":)";
  server_->SetAnswer("/pellixads/scripts/fetchcpadurl.php",
                     {200, R"({"Data":[)" + row + R"(1,"FileLink":"7/icon.png","DownloadLink":"file:///etc/passwd"},)" +
                               row + R"(2,"FileLink":"7/interstitial.jpg","DownloadLink":"file:///etc/passwd"}]})"});
  const CommandResult result = Script("promo-file-link.mtb");
  EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
}

}  // namespace
}  // namespace mtb::test
