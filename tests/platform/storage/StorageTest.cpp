/*
 * Exercises saved preferences, atomic file replacement, wrapped JSON arrays and the choice of data
 * directory. The fixture-based tests that touch files work in the fixture's data directory, and
 * the preference tests restart the engine so that values have to come back from disk. The last
 * test has no engine: it steers the directory through an environment variable and an override,
 * which it undoes itself.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/Json.h"
#include "platform/storage/PersistentData.h"
#include "platform/storage/PlayerPrefs.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

using StorageTest = test::EngineTest;

TEST_F(StorageTest, PlayerPrefsSurviveARestartWithTheirTypes) {
  PlayerPrefs::SetInt("COIN", 250);
  PlayerPrefs::SetFloat("volume", 0.5f);
  PlayerPrefs::SetString("name", "Rider");
  Frames(1);  // flushed at the end of the frame
  EXPECT_TRUE(std::filesystem::exists(dataDir() / PlayerPrefs::kFileName));
  RestartEngine();
  EXPECT_EQ(PlayerPrefs::GetInt("COIN"), 250);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
  EXPECT_EQ(PlayerPrefs::GetString("name"), "Rider");
  EXPECT_EQ(PlayerPrefs::GetFloat("COIN", -1), -1) << "an int is not read as a float";
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
  PlayerPrefs::DeleteKey("COIN");
  EXPECT_FALSE(PlayerPrefs::HasKey("COIN"));
}

TEST_F(StorageTest, ACorruptPrefsFileIsSetAsideAndReadAsEmpty) {
  {
    // The inner scope closes the stream, so the broken text is on disk before the first preference
    // is read.
    std::ofstream out(dataDir() / PlayerPrefs::kFileName);
    out << "{ this is not json";
  }
  EXPECT_EQ(PlayerPrefs::GetInt("COIN", 3), 3);
  EXPECT_TRUE(Log::Contains("unreadable"));
  EXPECT_TRUE(std::filesystem::exists(dataDir() / "PlayerPrefs.json.corrupt"));
  // Writing after the corrupt file was moved away must produce a readable file again, which the
  // restart proves. Save is called directly, so no frame has to end first.
  PlayerPrefs::SetInt("COIN", 4);
  PlayerPrefs::Save();
  RestartEngine();
  EXPECT_EQ(PlayerPrefs::GetInt("COIN"), 4);
}

TEST_F(StorageTest, AtomicReplaceKeepsTheOldFileWhenTheWriteFails) {
  const auto file = dataDir() / "save.json";
  ASSERT_TRUE(FileIO::WriteAtomically(file, "old"));
  // A directory where the temporary file must go makes the write fail before the rename.
  std::filesystem::create_directories(file.string() + ".tmp/blocker");
  std::string error;
  EXPECT_FALSE(FileIO::WriteAtomically(file, "new", &error));
  EXPECT_FALSE(error.empty());
  // The failed write must leave "old" in place. value_or turns an unreadable file into an ordinary
  // mismatch.
  EXPECT_EQ(FileIO::Read(file).value_or(""), "old");
  std::filesystem::remove_all(file.string() + ".tmp");
  EXPECT_TRUE(FileIO::WriteAtomically(file, "new"));
  EXPECT_EQ(FileIO::Read(file).value_or(""), "new");
}

TEST_F(StorageTest, ArrayWrapperRoundTripAndBadInput) {
  const std::string wrapped = Json::WrapArray(nlohmann::json::array({1, "two"}));
  EXPECT_EQ(wrapped, R"({"Data":[1,"two"]})");
  auto back = Json::UnwrapArray(wrapped);
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)[1], "two");
  // In turn: empty text, an array without its wrapper, a Data that is no array, a truncated
  // document and plain text. Each must fail and also fill in the error.
  for (const char* bad : {"", "[1,2]", R"({"Data": 3})", "{\"Data\": [1,", "not json"}) {
    std::string error;
    EXPECT_FALSE(Json::UnwrapArray(bad, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

TEST(PersistentDataTest, EnvironmentAndOverride) {
  test::TempDir dir;
  ::setenv("MTB_DATA_DIR", (dir.path() / "env").c_str(), 1);
  PersistentData::ClearOverride();
  EXPECT_EQ(PersistentData::Directory(), dir.path() / "env");
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "env"));
  // The variable is still set here, so this shows that an explicit directory wins over the
  // environment.
  PersistentData::SetDirectory(dir.path() / "flag");
  EXPECT_EQ(PersistentData::Directory(), dir.path() / "flag");
  PersistentData::ClearOverride();
  ::unsetenv("MTB_DATA_DIR");
}

}  // namespace
}  // namespace mtb
