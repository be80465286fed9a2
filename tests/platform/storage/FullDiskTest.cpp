// A full disk, injected through the storage layer: the write that hits it fails with the system's
// reason, the old file stays byte for byte, no temporary file is left, and the stored settings
// try again once there is room.
#include <cerrno>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/StorageFaults.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class FullDiskTest : public test::EngineTest {
 protected:
  void TearDown() override {
    StorageFaults::Clear();
    EngineTest::TearDown();
  }
};

TEST_F(FullDiskTest, AWriteThatRunsOutOfSpaceKeepsTheOldFile) {
  const std::filesystem::path file = dataDir() / "progress.json";
  const std::string old(3000, 'o');
  ASSERT_TRUE(FileIO::WriteAtomically(file, old));
  struct Case {
    const char* name;
    int errorNumber;
    size_t bytesAllowed;
    const char* reason;
  };
  for (const Case& c : {Case{"no room at all", ENOSPC, 0, "No space left on device"},
                        Case{"room for half", ENOSPC, 2000, "No space left on device"},
                        Case{"over quota", EDQUOT, 4095, "quota exceeded"}}) {
    SCOPED_TRACE(c.name);
    StorageFaults::FailWrites(c.errorNumber, c.bytesAllowed);
    std::string error;
    EXPECT_FALSE(FileIO::WriteAtomically(file, std::string(5000, 'n'), &error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(FileIO::Read(file).value_or(""), old);
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
  }
  StorageFaults::Clear();
  EXPECT_TRUE(FileIO::WriteAtomically(file, "new"));
  EXPECT_EQ(FileIO::Read(file).value_or(""), "new");
}

TEST_F(FullDiskTest, StoredSettingsKeepTheirFileAndRetryWhenThereIsRoom) {
  PlayerPrefs::SetInt("COIN", 10);
  Frames(1);
  const std::string before = FileIO::Read(dataDir() / PlayerPrefs::kFileName).value_or("");
  ASSERT_FALSE(before.empty());

  StorageFaults::FailWrites(ENOSPC, 10);
  PlayerPrefs::SetInt("COIN", 20);
  Frames(3);
  EXPECT_TRUE(Log::Contains("Cannot save stored settings"));
  EXPECT_TRUE(Log::Contains("No space left on device"));
  EXPECT_EQ(FileIO::Read(dataDir() / PlayerPrefs::kFileName).value_or(""), before);

  StorageFaults::Clear();
  Frames(1);  // the change is still pending and goes out at the next frame's end
  RestartEngine();
  EXPECT_EQ(PlayerPrefs::GetInt("COIN"), 20);
}

}  // namespace
}  // namespace mtb
