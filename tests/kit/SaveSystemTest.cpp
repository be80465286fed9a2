#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "crosspromo/SharedUtils.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/core/Log.h"
#include "platform/sdk/Sha256.h"
#include "platform/storage/FileIO.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

constexpr const char* kResetWarning = "Save file modification detected, Resetting your progress !";

class SaveSystemTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    SharedUtils::EnableLogs = true;  // the load and create messages go through the kit's log
  }

  std::filesystem::path SavePath() const { return dataDir() / "SavedGame.json"; }
  std::string FileText() const { return FileIO::Read(SavePath()).value_or(""); }
  void WriteFile(const std::string& text) { ASSERT_TRUE(FileIO::WriteAtomically(SavePath(), text)); }

  // A saved record with some progress, as after a few won levels.
  void SaveProgress(int level, int coins) {
    SaveData::Instance = std::make_shared<SaveData>();
    SaveData::Instance->Level = level;
    SaveData::Instance->Coins = coins;
    SaveData::Instance->PlayersData = {PlayerData(true), PlayerData(false), PlayerData(true)};
    SaveData::Instance->PellixAdsCounter = 4;
    SaveData::Instance->MusicVolume = -12.5f;
    ASSERT_TRUE(Kivo_SaveSystem::SaveProgress());
  }

  SaveLoadStatus LoadFresh() {
    SaveData::Instance = std::make_shared<SaveData>();
    return Kivo_SaveSystem::LoadProgress();
  }
};

TEST_F(SaveSystemTest, FirstStartCreatesTheFileWithTheDefaultsInFieldOrder) {
  EXPECT_EQ(LoadFresh(), SaveLoadStatus::Created);
  EXPECT_TRUE(Log::Contains("KivoKit: Game save file successfully created at: " + SavePath().string()));

  const nlohmann::ordered_json file = nlohmann::ordered_json::parse(FileText());
  std::vector<std::string> keys;
  for (const auto& item : file.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"MusicVolume", "SFXVolume", "Level", "Coins", "PlayersData",
                                            "PellixAdsCounter", "PellixAdsConditionalCounter", "hashOfSaveData"}));
  EXPECT_EQ(file["Level"], 1);
  EXPECT_EQ(file["Coins"], 0);
  EXPECT_EQ(file["MusicVolume"], 1.0);
  EXPECT_NE(FileText().find("\n    \"Level\": 1,"), std::string::npos) << "indented, one member a line";

  // The digest is over the progress form: the same record with default volumes and no digest.
  nlohmann::ordered_json progress = file;
  progress["hashOfSaveData"] = "";
  EXPECT_EQ(file["hashOfSaveData"], Sha256::Hex(progress.dump(4)));
  EXPECT_EQ(file["hashOfSaveData"].get<std::string>().size(), 64u);

  Log::Clear();
  EXPECT_EQ(LoadFresh(), SaveLoadStatus::Loaded);
  EXPECT_TRUE(Log::Contains("KivoKit: Game save file successfully loaded from: "));
  EXPECT_FALSE(Log::Contains(kResetWarning));
}

struct FileEdit {
  const char* name;
  std::function<std::string(std::string)> edit;
  bool progressKept;
};

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST_F(SaveSystemTest, EditsOfTheFileKeepOrResetTheProgress) {
  const std::vector<FileEdit> edits = {
      {"music volume only", [](std::string t) { return Replace(t, "\"MusicVolume\": -12.5", "\"MusicVolume\": -60.0"); }, true},
      {"effects volume only", [](std::string t) { return Replace(t, "\"SFXVolume\": 1.0", "\"SFXVolume\": -80"); }, true},
      {"an added key", [](std::string t) { return Replace(t, "{", "{\"Cheats\": true, "); }, true},
      {"a volume of the wrong kind", [](std::string t) { return Replace(t, "-12.5", "\"loud\""); }, true},
      {"coins", [](std::string t) { return Replace(t, "\"Coins\": 250", "\"Coins\": 99999"); }, false},
      {"a rider unlocked", [](std::string t) { return Replace(t, "false", "true"); }, false},
      {"an ads counter", [](std::string t) { return Replace(t, "\"PellixAdsCounter\": 4", "\"PellixAdsCounter\": 0"); }, false},
      {"the digest in upper case",
       [](std::string t) {
         const size_t at = t.find("\"hashOfSaveData\": \"") + 19;
         for (size_t i = at; i < at + 64; ++i) t[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
         return t;
       },
       false},
      {"the digest removed", [](std::string t) { return Replace(t, "\"hashOfSaveData\"", "\"hash\""); }, false},
      {"a level of the wrong kind", [](std::string t) { return Replace(t, "\"Level\": 7", "\"Level\": \"7\""); }, false},
      {"cut short", [](std::string t) { return t.substr(0, t.size() / 2); }, false},
      {"not JSON at all", [](std::string) { return std::string("\x01\x02 garbage"); }, false},
      {"JSON but not an object", [](std::string) { return std::string("[1, 2, 3]"); }, false},
  };
  for (const FileEdit& e : edits) {
    SCOPED_TRACE(e.name);
    SaveProgress(7, 250);
    const std::string good = FileText();
    WriteFile(e.edit(good));
    Log::Clear();

    const SaveLoadStatus status = LoadFresh();
    const SaveData& loaded = *SaveData::Instance;
    if (e.progressKept) {
      EXPECT_EQ(status, SaveLoadStatus::Loaded);
      EXPECT_EQ(loaded.Level, 7);
      EXPECT_EQ(loaded.Coins, 250);
      EXPECT_FALSE(Log::Contains(kResetWarning));
    } else {
      EXPECT_EQ(status, SaveLoadStatus::Reset);
      EXPECT_EQ(loaded.Level, 1);
      EXPECT_EQ(loaded.Coins, 0);
      EXPECT_TRUE(loaded.PlayersData.empty());
      EXPECT_FLOAT_EQ(loaded.MusicVolume, 1.0f) << "the reset record's volumes are the defaults too";
      EXPECT_TRUE(Log::Contains(kResetWarning));
      // What was rejected is kept beside the new file (one copy, the latest), so it can be recovered.
      EXPECT_EQ(FileIO::Read(dataDir() / "SavedGame.json.rejected").value_or(""), e.edit(good));
      // The defaults were written at once, and the next start trusts them.
      Log::Clear();
      EXPECT_EQ(LoadFresh(), SaveLoadStatus::Loaded);
      EXPECT_FALSE(Log::Contains(kResetWarning));
      EXPECT_EQ(SaveData::Instance->Coins, 0);
    }
  }
}

TEST_F(SaveSystemTest, SavingTwiceWithoutChangesWritesIdenticalFiles) {
  SaveProgress(3, 120);
  const std::string first = FileText();
  ASSERT_TRUE(Kivo_SaveSystem::SaveProgress());
  EXPECT_EQ(FileText(), first);
  EXPECT_EQ(LoadFresh(), SaveLoadStatus::Loaded);
  EXPECT_FLOAT_EQ(SaveData::Instance->MusicVolume, -12.5f);
  ASSERT_TRUE(Kivo_SaveSystem::SaveProgress());
  EXPECT_EQ(FileText(), first) << "a loaded record saves back to the same bytes";
}

TEST_F(SaveSystemTest, AFailedWriteKeepsThePreviousFile) {
  SaveProgress(5, 300);
  const std::string good = FileText();
  // The replacement is written next to the file first; a directory in its way makes that fail
  // the way a full disk would.
  std::filesystem::create_directory(dataDir() / "SavedGame.json.tmp");

  SaveData::Instance->Coins = 999;
  EXPECT_FALSE(Kivo_SaveSystem::SaveProgress());
  EXPECT_TRUE(Log::Contains("the previous save file is kept"));
  EXPECT_EQ(FileText(), good);

  // A reset that cannot write leaves the old (here: edited) file rather than none.
  std::filesystem::remove(dataDir() / "SavedGame.json.tmp");
  WriteFile(Replace(good, "\"Coins\": 300", "\"Coins\": 301"));
  const std::string edited = FileText();
  std::filesystem::create_directory(dataDir() / "SavedGame.json.tmp");
  EXPECT_EQ(LoadFresh(), SaveLoadStatus::Reset);
  EXPECT_EQ(FileText(), edited);

  std::filesystem::remove(dataDir() / "SavedGame.json.tmp");
  EXPECT_TRUE(Kivo_SaveSystem::SaveProgress());
  EXPECT_EQ(LoadFresh(), SaveLoadStatus::Loaded);
}

TEST_F(SaveSystemTest, AFileThatCouldNotBeReadIsNeverOverwrittenByTheRunsSaves) {
  std::filesystem::create_directory(SavePath());  // exists, but cannot be read as a file
  FileIO::WriteAtomically(SavePath() / "progress", "kept");
  EXPECT_EQ(LoadFresh(), SaveLoadStatus::Failed);
  EXPECT_EQ(SaveData::Instance->Level, 1);

  // The run plays on: a won level and a purchase try to save; neither reaches the file, and the
  // player is told once, not at every save.
  SaveData::Instance->Level = 2;
  EXPECT_FALSE(Kivo_SaveSystem::SaveProgress());
  EXPECT_FALSE(Kivo_SaveSystem::SaveProgress());
  EXPECT_EQ(Log::CountContaining("Progress is not saved in this run"), 1u);
  EXPECT_EQ(Kivo_SaveSystem::FailedSaves(), 2);
  EXPECT_TRUE(std::filesystem::is_directory(SavePath()));
  EXPECT_EQ(FileIO::Read(SavePath() / "progress").value_or(""), "kept");
  EXPECT_FALSE(FileIO::Exists(dataDir() / "SavedGame.json.tmp"));

  // Each load decides afresh: once the file is gone (or reads), saves go through again.
  std::filesystem::remove_all(SavePath());
  EXPECT_EQ(LoadFresh(), SaveLoadStatus::Created);
  SaveData::Instance->Coins = 41;
  EXPECT_TRUE(Kivo_SaveSystem::SaveProgress());
}

// A save written by hand, as a player's device holds it after some play: three riders, both
// volumes moved, the counters used. Its digest was worked out apart from the game (SHA-256 of the
// progress form: this text with both volumes at 1.0 and an empty digest). The bytes are the
// format: a change in layout, key order, number form or digest breaks every player's save.
constexpr const char* kPinnedSave = R"({
    "MusicVolume": -12.5,
    "SFXVolume": -60.0,
    "Level": 3,
    "Coins": 1234,
    "PlayersData": [
        {
            "isUnlocked": true
        },
        {
            "isUnlocked": false
        },
        {
            "isUnlocked": true
        }
    ],
    "PellixAdsCounter": 5,
    "PellixAdsConditionalCounter": 2,
    "hashOfSaveData": "@DIGEST@"
})";
constexpr const char* kPinnedDigest = "9368632261589341326c766c6715c8f1688f9c4626f3c4ae4ab8acadc066301f";

TEST_F(SaveSystemTest, AHandWrittenSaveWithItsKnownDigestLoadsAndIsWrittenBackByteForByte) {
  const std::string text = Replace(kPinnedSave, "@DIGEST@", kPinnedDigest);
  WriteFile(text);
  EXPECT_EQ(LoadFresh(), SaveLoadStatus::Loaded);
  const SaveData& loaded = *SaveData::Instance;
  EXPECT_EQ(loaded.Level, 3);
  EXPECT_EQ(loaded.Coins, 1234);
  ASSERT_EQ(loaded.PlayersData.size(), 3u);
  EXPECT_FALSE(loaded.PlayersData[1].isUnlocked);
  EXPECT_FLOAT_EQ(loaded.MusicVolume, -12.5f);
  EXPECT_FLOAT_EQ(loaded.SFXVolume, -60.0f);
  EXPECT_EQ(loaded.PellixAdsConditionalCounter, 2);
  EXPECT_FALSE(FileIO::Exists(dataDir() / "SavedGame.json.rejected"));

  ASSERT_TRUE(Kivo_SaveSystem::SaveProgress());
  EXPECT_EQ(FileText(), text);
}

TEST_F(SaveSystemTest, DeleteThenLoadStartsAFreshFileAsTheMainMenuResetDoes) {
  SaveProgress(4, 80);
  Kivo_SaveSystem::DeleteProgress();
  EXPECT_FALSE(FileIO::Exists(SavePath()));
  Kivo_SaveSystem::DeleteProgress();  // nothing to delete: no complaint
  EXPECT_EQ(LoadFresh(), SaveLoadStatus::Created);
  EXPECT_EQ(SaveData::Instance->Level, 1);
}

TEST_F(SaveSystemTest, EveryRunStartsWithoutARecord) {
  SaveData::Instance = std::make_shared<SaveData>();
  RestartEngine();
  EXPECT_EQ(SaveData::Instance, nullptr);
}

}  // namespace
}  // namespace mtb
