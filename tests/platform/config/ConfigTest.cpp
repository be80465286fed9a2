/*
 * Exercises configuration in layers: shipped defaults, the player's file in the data directory, a
 * site file named by an environment variable, and command-line entries, each overriding the ones
 * before it. The tests write a file or set the command line, call Config::Load and read keys back,
 * or expect an error text that names the faulty key. Environment variables belong to the whole
 * process, so the fixture takes the site file's variable away before the engine starts and puts it
 * back afterwards.
 */
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/config/Config.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class ConfigTest : public test::EngineTest {
 protected:
  // The test run's offline file is set aside: these tests read the shipped defaults.
  void SetUp() override {
    // Copied into a string before unsetenv, after which the pointer from getenv may no longer be
    // valid.
    if (const char* file = std::getenv(Config::kFileVariable)) siteFile_ = file;
    ::unsetenv(Config::kFileVariable);
    EngineTest::SetUp();
  }
  void TearDown() override {
    // Entries given by one test must not be left for the next.
    Config::SetCommandLine({});
    EngineTest::TearDown();
    // An empty siteFile_ means there was no value to restore, and the variable stays unset.
    if (!siteFile_.empty()) ::setenv(Config::kFileVariable, siteFile_.c_str(), 1);
  }
  std::string siteFile_;
  void WriteUserFile(const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // Load that follows. Opening it truncates the file, so a second call replaces the first text.
    std::ofstream(dataDir() / Config::kFileName) << text;
  }
};

TEST_F(ConfigTest, DataDirectoryFileOverridesDefaultsAndTheCommandLineOverridesBoth) {
  EXPECT_EQ(Config::GetString("attributionApiKey"), "QW7XUQZU7MZC0UDGF2JMNRV0SPA1OVN9");
  EXPECT_EQ(Config::GetString("analytics.collector"), "");

  WriteUserFile(R"({"houseAds": {"fill": 0.25}, "analytics.collector": "http://127.0.0.1:1/c",
                    "productServer": "http://file-server"})");
  // productServer is in the file and twice here, which shows two rules at once: the command line
  // beats the file, and a later entry beats an earlier one.
  Config::SetCommandLine({"productServer=http://first", "houseAds.loadSeconds=2", "productServer=http://last"});
  std::string error;
  ASSERT_TRUE(Config::Load(&error)) << error;
  EXPECT_DOUBLE_EQ(Config::GetNumber("houseAds.fill"), 0.25);                  // nested object in the file
  EXPECT_EQ(Config::GetString("analytics.collector"), "http://127.0.0.1:1/c");  // dotted key in the file
  EXPECT_EQ(Config::GetString("productServer"), "http://last");                 // last --config wins
  EXPECT_DOUBLE_EQ(Config::GetNumber("houseAds.loadSeconds"), 2.0);
  EXPECT_EQ(Config::GetString("privacyHosts.Ruemark"), "https://www.ruemark.com");  // untouched default

  // A site file ($MTB_CONFIG) sits between the player's file and the command line.
  const auto site = dataDir() / "site.json";
  // Only the site file sets regionService, so that value comes through. productServer is also on
  // the command line given above, which still applies at the second Load and wins.
  std::ofstream(site) << R"({"regionService": "http://site", "productServer": "http://site"})";
  ::setenv(Config::kFileVariable, site.c_str(), 1);
  ASSERT_TRUE(Config::Load(&error)) << error;
  ::unsetenv(Config::kFileVariable);
  EXPECT_EQ(Config::GetString("regionService"), "http://site");
  EXPECT_EQ(Config::GetString("productServer"), "http://last");
}

TEST_F(ConfigTest, UnknownKeysAndWrongTypesAreErrorsNamingTheKey) {
  // Each row breaks one rule, through the file or the command line. errorHas is the part of the
  // message that must appear, in most rows the key in quotes.
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> commandLine;
    const char* errorHas;
  };
  // Keys inside nested objects are reported joined with dots: "fil" within "houseAds" becomes
  // 'houseAds.fil'. An object given where a text belongs is reported the same way, under the
  // longer key ending in ".a".
  const Case cases[] = {
      {"unknown key in the file", R"({"productServerr": "x"})", {}, "unknown configuration key 'productServerr'"},
      {"unknown nested key", R"({"houseAds": {"fil": 1}})", {}, "'houseAds.fil'"},
      {"text for a number", R"({"houseAds.fill": "half"})", {}, "'houseAds.fill' must be a number"},
      {"number for a text", R"({"productServer": 7})", {}, "'productServer' must be a text"},
      {"object for a text", R"({"privacyHosts": {"Stormpike": {"a": 1}}})", {}, "'privacyHosts.Stormpike.a'"},
      {"not JSON", "{ nope", {}, "not a JSON object"},
      {"unknown --config key", "", {"regionServise=x"}, "unknown configuration key 'regionServise'"},
      {"--config of the wrong type", "", {"houseAds.fill=lots"}, "'houseAds.fill' must be a number, not 'lots'"},
      {"--config without a value", "", {"houseAds.fill"}, "KEY=VALUE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A file left by the row before would make Load fail for the wrong reason in the command-line
    // rows.
    std::filesystem::remove(dataDir() / Config::kFileName);
    if (!c.file.empty()) WriteUserFile(c.file);
    Config::SetCommandLine(c.commandLine);
    std::string error;
    EXPECT_FALSE(Config::Load(&error));
    EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
    // The defaults stay usable after the error.
    EXPECT_EQ(Config::GetString("attributionApiKey"), "QW7XUQZU7MZC0UDGF2JMNRV0SPA1OVN9");
  }
}

TEST_F(ConfigTest, SetChecksLikeTheCommandLineAndAddressesKeepAPathPrefix) {
  std::string error;
  // Address joins the two parts with a single slash whether or not the configured prefix ends in
  // one, and keeps the prefix's own path, here "prefix" and then "base".
  EXPECT_TRUE(Config::Set("productServer", "http://127.0.0.1:9/prefix/", &error));
  EXPECT_EQ(Config::Address("productServer", "/tg/fetchServerAdIds.php"), "http://127.0.0.1:9/prefix/tg/fetchServerAdIds.php");
  EXPECT_TRUE(Config::Set("productServer", "http://h/base", &error));
  EXPECT_EQ(Config::Address("productServer", "/kivo/fetchproject.php"), "http://h/base/kivo/fetchproject.php");
  // Set takes its value as text, even for a number, so "soon" is refused for its type; the next
  // call is refused for its key.
  EXPECT_FALSE(Config::Set("houseAds.rewardSeconds", "soon", &error));
  EXPECT_FALSE(Config::Set("nothing.here", "1", &error));
  // A fresh run reads the files again: what Set changed is gone.
  RestartEngine();
  EXPECT_EQ(Config::GetString("productServer"), "https://api.pellixinteractive.com");
}

}  // namespace
}  // namespace mtb
