/*
 * Checks that a data directory has one holder at a time, both between two lock objects in one
 * process and between two processes. A refused Acquire returns false and fills in a message with
 * the reason, and for a held directory also the holder's process id. The last test starts the
 * disabled one as a child process, waits for its report and then kills it.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/storage/DataDirectoryLock.h"
#include "support/ChildProcess.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

TEST(DataDirectoryLockTest, OneHolderAtATimeAndFreeAgainOnRelease) {
  test::TempDir dir;
  DataDirectoryLock first, second;
  std::string error;
  ASSERT_TRUE(first.Acquire(dir.path(), &error)) << error;
  // Both locks live in this process, so the refusal names our own process id.
  EXPECT_FALSE(second.Acquire(dir.path(), &error));
  EXPECT_NE(error.find("another game is already running on the data directory " + dir.path().string()),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("(process " + std::to_string(::getpid()) + ")"), std::string::npos) << error;
  first.Release();
  EXPECT_TRUE(second.Acquire(dir.path(), &error)) << error;
}

TEST(DataDirectoryLockTest, DirectoriesThatCannotBeUsedAreNamedWithTheReason) {
  test::TempDir dir;
  std::ofstream(dir.path() / "a-file") << "x";
  DataDirectoryLock lock;
  std::string error;
  EXPECT_FALSE(lock.Acquire(dir.path() / "a-file", &error));
  EXPECT_NE(error.find("it is not a directory"), std::string::npos) << error;
  EXPECT_FALSE(lock.Acquire("/proc/mtb-no-such-dir", &error));
  EXPECT_NE(error.find("cannot use the data directory /proc/mtb-no-such-dir"), std::string::npos) << error;
  EXPECT_TRUE(lock.Acquire(dir.path() / "new" / "nested", &error)) << "a missing directory is created";
}

// The child takes the lock and waits to be killed.
TEST(DataDirectoryLock, DISABLED_ChildHoldsTheLock) {
  // The DISABLED_ prefix keeps normal runs from starting this test, which would never end.
  DataDirectoryLock lock;
  ASSERT_TRUE(lock.Acquire(std::getenv("MTB_SOAK_DIR")));
  // Reported after the lock is taken, so the parent can count on it being held.
  test::ChildProcess::Report("held");
  // pause() returns after a handled signal, hence the loop.
  for (;;) ::pause();
}

TEST(DataDirectoryLockTest, AKilledHolderLeavesNoStaleLock) {
  test::TempDir dir;
  test::ChildProcess child("DataDirectoryLock.DISABLED_ChildHoldsTheLock", {{"MTB_SOAK_DIR", dir.path().string()}});
  ASSERT_EQ(child.Reports(std::chrono::seconds(20)), std::vector<std::string>{"held"});
  DataDirectoryLock lock;
  std::string error;
  EXPECT_FALSE(lock.Acquire(dir.path(), &error));
  EXPECT_NE(error.find("(process " + std::to_string(child.pid()) + ")"), std::string::npos) << error;
  child.Kill();
  // Nothing is cleaned up between the kill and this call.
  EXPECT_TRUE(lock.Acquire(dir.path(), &error)) << error;
}

}  // namespace
}  // namespace mtb
