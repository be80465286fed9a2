/*
 * Runs ad and consent scripts through the `script` command and checks exit codes and error text.
 * Run takes a script kept in the source tree, while Inline writes its text to a file in the
 * temporary directory first. The consent test points the region service at a loopback server, so
 * its answer is fixed by the test.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/AppTestSupport.h"
#include "platform/storage/FileIO.h"
#include "support/EngineTest.h"
#include "support/LoopbackServer.h"

namespace mtb {
namespace {

class ScriptAdsTest : public ::testing::Test {
 protected:
  test::CommandResult Run(const std::string& script, std::vector<std::string> extra = {}) {
    // MTB_SOURCE_DIR has to be a string literal, since it is joined to the next literal at compile
    // time.
    std::vector<std::string> words = {"script", MTB_SOURCE_DIR "/tests/app/scripts/" + script, "--data-dir", dir_.path().string()};
    words.insert(words.end(), extra.begin(), extra.end());
    return test::RunMtb(words);
  }
  test::CommandResult Inline(const std::string& text) {
    const std::filesystem::path file = dir_.path() / "inline.mtb";
    EXPECT_TRUE(FileIO::WriteAtomically(file, text));
    return test::RunMtb({"script", file.string(), "--data-dir", dir_.path().string()});
  }
  test::TempDir dir_;
};

TEST_F(ScriptAdsTest, TheOfflineStartUpScriptPasses) {
  const test::CommandResult r = Run("ads-offline.mtb");
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

TEST_F(ScriptAdsTest, TheEEAConsentScriptPassesAgainstALoopbackRegionService) {
  test::LoopbackServer region;
  // The answer is set before the script starts, because the script's run makes the request.
  region.Set("/getconfig/pubvendors", test::LoopbackServer::Answer{200, R"({"is_request_in_eea_or_unknown":true})"});
  const test::CommandResult r = Run("ads-consent-eea.mtb", {"--config", "regionService=" + region.url()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Exactly one request: none would mean the configured address was not used, two that the region
  // was asked for again.
  EXPECT_EQ(region.RequestCount("/getconfig/pubvendors"), 1u);
}

TEST_F(ScriptAdsTest, BadLinesAreSyntaxErrorsAndFailedExpectationsSayWhy) {
  struct Case {
    const char* script;
    int exitCode;
    const char* errorHas;
  };
  // Status 2 marks a line that is refused as written, status 1 one that fails when carried out.
  // `tg AdDelay soon` belongs to the second group although its value is malformed. The rows share
  // one data directory, so a row should not leave behind settings that a later one expects to be
  // absent.
  const Case cases[] = {
      {"ads ShowAds Nowhere\n", 2, "no placement named 'Nowhere'"},
      {"ads Explode\n", 2, "no operation named 'Explode'"},
      {"kit NoSuchField 1\n", 2, "no field 'NoSuchField'"},
      {"placement MainMenu maybe Both\n", 2, "USE is true or false"},
      {"expect-log-count hello\n", 2, "usage: expect-log-count TEXT N"},
      {"expect weather sunny\n", 2, "nothing named 'weather'"},
      {"expect pref.ConsentGiven 1\n", 1, "but it is \"absent\""},
      {"expect tollgate.IsInitialized true\n", 1, "but it is \"none\""},
      {"tg AdDelay soon\n", 1, "'soon' is not usable"},
      {"expect-log-count \"never logged\" 1\n", 1, "0 lines contain \"never logged\", not 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const test::CommandResult r = Inline(c.script);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_NE(r.err.find(c.errorHas), std::string::npos) << r.err;
  }
  // A bad --config stops any command before it runs.
  const test::CommandResult bad = test::RunMtb({"save", "show", "--data-dir", dir_.path().string(), "--config", "houseAds.fil=1"});
  // Bad configuration shares status 2 with the syntax errors, so the message is what tells them
  // apart.
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("unknown configuration key 'houseAds.fil'"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace mtb
