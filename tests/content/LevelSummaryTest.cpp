#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/levels/LevelFile.h"
#include "content/levels/LevelSummaryCache.h"
#include "platform/core/Resources.h"
#include "platform/storage/FileIO.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class LevelSummaryTest : public test::EngineTest {
 protected:
  std::filesystem::path CacheFile() const { return dataDir() / "cache" / "level-summaries.bin"; }
};

std::vector<bool> Checkpoints(const LevelFile& level) {
  std::vector<bool> flags;
  for (const WaypointSettings& w : level.waypoints) flags.push_back(w.checkpoint);
  return flags;
}

// What the race and level content read of a summary matches the full file, whether the summary
// was made now or comes back from the cache on the next start.
TEST_F(LevelSummaryTest, EveryShippedLevelSummarisesAsItsFullFileReads) {
  const std::vector<std::string> names = LevelFile::Available();
  ASSERT_FALSE(names.empty());
  for (const char* pass : {"made", "cached"}) {
    LevelSummaryCache cache;
    for (const std::string& name : names) {
      if (pass == std::string("cached")) {
        EXPECT_TRUE(cache.Find(FileIO::Read(LevelFile::Directory() / (name + ".json")).value())) << name;
      }
      std::string error;
      const auto full = LevelFile::Load(name, error, LevelFile::Extent::Fields);
      ASSERT_TRUE(full) << error;
      const auto summary = LevelFile::Load(name, error, LevelFile::Extent::Summary);
      ASSERT_TRUE(summary) << pass << " " << name << ": " << error;
      EXPECT_EQ(summary->name, full->name) << pass << " " << name;
      EXPECT_EQ(summary->file, full->file);
      EXPECT_EQ(Checkpoints(*summary), Checkpoints(*full)) << pass << " " << name;
      for (const char* block : {"race", "level"})
        EXPECT_EQ(summary->source.value(block, nlohmann::json()), full->source.value(block, nlohmann::json()))
            << pass << " " << name << " " << block;
    }
  }
}

// A summary reads only the blocks it plans from: the course's own faults wait for the level's
// ride, which names them; a waypoint list it cannot count checkpoints in is named at once.
TEST_F(LevelSummaryTest, CourseFaultsAreNamedWhenTheLevelIsRidden) {
  test::TempDir assets;
  Resources::SetAssetsDirectory(assets.path());
  struct ClearAssetsOverride {
    ~ClearAssetsOverride() { Resources::SetAssetsDirectory(""); }
  } clear;
  nlohmann::json level = nlohmann::json::parse(R"({
    "name": "bad",
    "terrain": {"kind": "lava", "size": [50, 50]},
    "start": {"position": [0, 0]},
    "waypoints": [{"position": [0, 0]}, {"position": [0, 10], "checkpoint": true}],
    "race": {},
    "level": {"name": "Bad", "objectives": ["Win"]}
  })");
  const auto write = [&] { ASSERT_TRUE(FileIO::WriteAtomically(assets.path() / "levels" / "bad.json", level.dump())); };
  write();
  LevelSummaryCache cache;
  std::string error;
  const auto summary = LevelFile::Load("bad", error, LevelFile::Extent::Summary);
  ASSERT_TRUE(summary) << error;
  EXPECT_EQ(Checkpoints(*summary), (std::vector<bool>{false, true}));
  EXPECT_FALSE(LevelFile::Load("bad", error, LevelFile::Extent::Course));
  EXPECT_NE(error.find("terrain.kind"), std::string::npos) << error;

  const std::pair<nlohmann::json, const char*> uncountable[] = {
      {nlohmann::json::array({nlohmann::json::object(), 3}), "waypoints[1]"},
      {nlohmann::json::parse(R"([{}, {"checkpoint": "yes"}])"), "waypoints[1].checkpoint"},
      {nlohmann::json::parse(R"([{"checkpoint": true}])"), "waypoints: expected an array of at least 2"},
  };
  for (const auto& [waypoints, named] : uncountable) {
    level["waypoints"] = waypoints;
    write();
    EXPECT_FALSE(LevelFile::Load("bad", error, LevelFile::Extent::Summary)) << waypoints;
    EXPECT_NE(error.find(named), std::string::npos) << error;
  }
}

TEST_F(LevelSummaryTest, OnlyTheSummariesOfTheLastStartAreKeptAndADamagedFileReadsAsEmpty) {
  const std::string a = R"({"name": "a", "race": {"bonus": 5}})";
  const std::string b = R"({"name": "b"})";
  const nlohmann::json summary = {{"name", "a"}, {"race", {{"bonus", 5}, {"gap", 0.1}, {"lap", -3}}}};
  { LevelSummaryCache().Add(a, summary); }
  {
    LevelSummaryCache cache;
    EXPECT_EQ(cache.Find(a), summary);
    EXPECT_FALSE(cache.Find(R"({"name": "a", "race": {"bonus": 6}})")) << "an edited level";
  }
  const std::string bytes = FileIO::Read(CacheFile()).value();

  std::string altered = bytes;
  altered.back() ^= 1;
  std::string foreign = bytes;
  foreign[0] = 'X';
  const std::pair<const char*, std::string> damaged[] = {
      {"torn", bytes.substr(0, bytes.size() - 3)}, {"altered", altered}, {"not ours", foreign}, {"empty", ""}};
  for (const auto& [what, contents] : damaged) {
    ASSERT_TRUE(FileIO::WriteAtomically(CacheFile(), contents));
    EXPECT_FALSE(LevelSummaryCache().Find(a)) << what;
  }

  ASSERT_TRUE(FileIO::WriteAtomically(CacheFile(), bytes));
  { LevelSummaryCache().Add(b, nlohmann::json::object()); }
  LevelSummaryCache cache;
  EXPECT_TRUE(cache.Find(b));
  EXPECT_FALSE(cache.Find(a)) << "not asked for by the start that stored b";
}

}  // namespace
}  // namespace mtb
