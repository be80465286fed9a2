// A full disk while the game saves: the save reports failure and says so in the log, the file on
// disk stays the last good one, and the next start loads it as it was.
#include <cerrno>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/core/Log.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/StorageFaults.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class SaveFullDiskTest : public test::EngineTest {
 protected:
  void TearDown() override {
    StorageFaults::Clear();
    EngineTest::TearDown();
  }
};

TEST_F(SaveFullDiskTest, ASaveOnAFullDiskKeepsTheLastGoodFile) {
  SaveData::Instance = std::make_shared<SaveData>();
  SaveData::Instance->Level = 3;
  SaveData::Instance->Coins = 400;
  ASSERT_TRUE(Kivo_SaveSystem::SaveProgress());
  const std::string good = FileIO::Read(Kivo_SaveSystem::GetSavePath()).value_or("");

  for (const size_t room : {size_t{0}, good.size() / 2}) {
    SCOPED_TRACE("room for " + std::to_string(room) + " bytes");
    Log::Clear();
    StorageFaults::FailWrites(ENOSPC, room);
    SaveData::Instance->Coins = 900;
    EXPECT_FALSE(Kivo_SaveSystem::SaveProgress());
    EXPECT_TRUE(Log::Contains("No space left on device"));
    EXPECT_TRUE(Log::Contains("the previous save file is kept"));
    EXPECT_EQ(FileIO::Read(Kivo_SaveSystem::GetSavePath()).value_or(""), good);
  }

  StorageFaults::Clear();
  SaveData::Instance = std::make_shared<SaveData>();
  EXPECT_EQ(Kivo_SaveSystem::LoadProgress(), SaveLoadStatus::Loaded);
  EXPECT_EQ(SaveData::Instance->Coins, 400);
  EXPECT_EQ(SaveData::Instance->Level, 3);
}

}  // namespace
}  // namespace mtb
