/*
 * Saves replays and ghost runs through the static ReplayStore calls, then judges them by the files
 * that end up on disk. The replay test overfills the folder and reads back what is left, which
 * shows both the naming and the pruning. The ghost test offers runs of different times for one
 * level and reads the stored time after them.
 */
#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/replay/ReplayStore.h"
#include "platform/storage/FileIO.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

namespace fs = std::filesystem;

class ReplayStoreTest : public test::EngineTest {};

TEST_F(ReplayStoreTest, TheNewestTwentyReplaysAreKeptUnderTheirLevelAndTime) {
  Replay replay;
  // The two dots, the slash and the space each become an underscore, so the file name starts with
  // "___race_short" and the file stays inside the replays folder.
  replay.level = "../race short";  // a name is never a path
  replay.recordedAtUnixSeconds = 1798000000;  // 2026-12-23 04:26:40 UTC
  std::vector<fs::path> written;
  for (int k = 0; k < 23; ++k) {
    replay.seed = static_cast<uint32_t>(k);
    std::string error;
    const auto file = ReplayStore::SaveReplay(replay, error);
    ASSERT_TRUE(file) << error;
    // Seed 0 is dated 100 seconds back and seed 22 only 78, so age order equals seed order and
    // pruning by write time has one right result.
    written.push_back(*file);
    // Distinct write times, whatever the file system's clock resolution.
    fs::last_write_time(*file, fs::file_time_type::clock::now() - std::chrono::seconds(100 - k));
  }
  EXPECT_EQ(written[0], dataDir() / "replays" / "___race_short-20261223-042640.mtbr");
  // The second replay has the same level and second as the first, so a counter starting at 2 keeps
  // it from overwriting that one.
  EXPECT_EQ(written[1].filename(), "___race_short-20261223-042640-2.mtbr");
  // The three oldest (seeds 0, 1, 2) are gone; a freed name may be taken again by a newer one.
  std::set<uint32_t> seeds;
  for (const auto& entry : fs::directory_iterator(dataDir() / "replays")) {
    std::string error;
    const auto kept = ReplayStore::LoadReplay(entry.path(), error);
    ASSERT_TRUE(kept) << error;
    seeds.insert(kept->seed);
  }
  EXPECT_EQ(seeds.size(), ReplayStore::kKeptReplays);
  EXPECT_EQ(*seeds.begin(), 3u);
  EXPECT_EQ(*seeds.rbegin(), 22u);
}

TEST_F(ReplayStoreTest, OnlyAFasterRunReplacesTheGhostAndADamagedOneIsReplaced) {
  GhostRun run;
  run.level = "race-short";
  run.poses.resize(3);
  // Gives the completion time on disk, or -1 when no ghost can be loaded.
  auto stored = [] {
    std::string error;
    const auto ghost = ReplayStore::LoadGhost("race-short", error);
    return ghost ? ghost->completionTime : -1;
  };
  std::string error;
  EXPECT_EQ(stored(), -1);
  // 200 is kept because nothing is stored yet, 210 is slower, the second 200 is only a tie, and
  // 190 is faster.
  const int times[] = {200, 210, 200, 190};
  const bool written[] = {true, false, false, true};
  for (size_t k = 0; k < std::size(times); ++k) {
    run.completionTime = times[k];
    EXPECT_EQ(ReplayStore::KeepIfBest(run, error), written[k]) << times[k] << " " << error;
  }
  EXPECT_EQ(stored(), 190);

  ASSERT_TRUE(FileIO::WriteAtomically(ReplayStore::GhostPath("race-short"), "MTBG and then nothing of a ghost"));
  EXPECT_FALSE(ReplayStore::LoadGhost("race-short", error));
  EXPECT_NE(error.find("damaged or truncated ghost file"), std::string::npos) << error;
  // 500 is far slower than the earlier 190, but an unreadable ghost has no time to beat, so the
  // run is stored.
  run.completionTime = 500;
  EXPECT_TRUE(ReplayStore::KeepIfBest(run, error));
  EXPECT_EQ(stored(), 500);
}

}  // namespace
}  // namespace mtb
