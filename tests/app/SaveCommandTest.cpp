/*
 * Runs the `save` command in-process through RunMtb against a temporary data directory and checks
 * its exit code, JSON or text output and stderr. Save adds the command word and directory to the
 * caller's words, and ShowJson parses what `show --json` prints. State passes between runs through
 * SavedGame.json in dir_, so the order of calls within a test matters.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTestSupport.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class SaveCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { Log::SetEcho(true); }  // the load's log lines belong on stderr
  void TearDown() override { PersistentData::ClearOverride(); }

  test::CommandResult Save(std::vector<std::string> words) {
    words.insert(words.begin(), "save");
    words.push_back("--data-dir");
    words.push_back(dir_.path().string());
    return test::RunMtb(words);
  }
  // Not a pure getter: it runs `show`, which creates the save file when there is none. The exit
  // code is checked with EXPECT because gtest's ASSERT macros cannot be used in a function that
  // returns a value.
  nlohmann::ordered_json ShowJson() {
    const test::CommandResult r = Save({"show", "--json"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return nlohmann::ordered_json::parse(r.out);
  }
  std::filesystem::path SaveFile() const { return dir_.path() / "SavedGame.json"; }

  test::TempDir dir_;
};

TEST_F(SaveCommandTest, ShowCreatesThenLoadsAndReportsTheRecord) {
  nlohmann::ordered_json json = ShowJson();
  std::vector<std::string> keys;
  for (const auto& item : json.items()) keys.push_back(item.key());
  // ordered_json keeps the keys as printed, so this checks their order too; plain json would sort
  // them.
  EXPECT_EQ(keys, (std::vector<std::string>{"path", "status", "Level", "Coins", "PlayersData", "MusicVolume", "SFXVolume",
                                            "PellixAdsCounter", "PellixAdsConditionalCounter"}));
  EXPECT_EQ(json["status"], "created");
  EXPECT_EQ(json["path"], SaveFile().string());
  EXPECT_EQ(json["Level"], 1);
  EXPECT_EQ(ShowJson()["status"], "loaded");

  const test::CommandResult human = Save({"show"});
  EXPECT_EQ(human.exitCode, 0);
  EXPECT_NE(human.out.find("save file: " + SaveFile().string() + " (loaded)"), std::string::npos) << human.out;
  EXPECT_NE(human.out.find("level: 1"), std::string::npos);
  EXPECT_NE(human.out.find("music volume: 1 dB"), std::string::npos);
}

TEST_F(SaveCommandTest, AnEditedFileIsResetWithTheWarningOnStderr) {
  ShowJson();
  std::string text = *FileIO::Read(SaveFile());
  // 10 is the length of `"Coins": 0`, so the rest of the file stays as it was written. If the
  // spacing in the file changes, find gives npos and replace throws.
  text.replace(text.find("\"Coins\": 0"), 10, "\"Coins\": 5000");
  ASSERT_TRUE(FileIO::WriteAtomically(SaveFile(), text));

  const test::CommandResult r = Save({"show", "--json"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.err.find("Save file modification detected, Resetting your progress !"), std::string::npos) << r.err;
  const auto json = nlohmann::json::parse(r.out);
  EXPECT_EQ(json["status"], "reset");
  EXPECT_EQ(json["Coins"], 0);
}

TEST_F(SaveCommandTest, ResetReplacesProgressWithAFreshFile) {
  {  // a file with progress, written by the game itself
    PersistentData::SetDirectory(dir_.path());
    // The block destroys this Engine before the command runs below.
    Engine engine;
    SaveData::Instance = std::make_shared<SaveData>();
    SaveData::Instance->Level = 5;
    SaveData::Instance->Coins = 120;
    ASSERT_TRUE(Kivo_SaveSystem::SaveProgress());
  }
  // Shows that the progress is loadable, without which Level 1 after the reset would prove
  // nothing.
  EXPECT_EQ(ShowJson()["Level"], 5);

  const test::CommandResult r = Save({"reset", "--json"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  const auto json = nlohmann::json::parse(r.out);
  // A requested reset reports "created"; "reset" is the status for an edited file.
  EXPECT_EQ(json["status"], "created");
  EXPECT_EQ(json["Level"], 1);
  EXPECT_EQ(json["Coins"], 0);
  const auto again = ShowJson();
  EXPECT_EQ(again["status"], "loaded");
  EXPECT_EQ(again["Level"], 1);
}

TEST_F(SaveCommandTest, BadUseAndUnreadableFilesFail) {
  EXPECT_EQ(Save({"open"}).exitCode, 2);
  EXPECT_EQ(Save({}).exitCode, 2);
  EXPECT_EQ(Save({"show", "--pretty"}).exitCode, 2);

  // A directory in the file's place makes reading fail without relying on file permissions.
  std::filesystem::create_directory(SaveFile());
  const test::CommandResult r = Save({"show"});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("could not be read"), std::string::npos) << r.err;
  EXPECT_TRUE(std::filesystem::is_directory(SaveFile())) << "left as it was";
}

}  // namespace
}  // namespace mtb
