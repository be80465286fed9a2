/*
 * Checks what LevelSummaryCache keeps of level files from one start to the next: summaries,
 * scenery layouts and parsed documents, each looked up by the level file's full text. One cache
 * object stands for one start, so the tests fill one, let it go out of scope and read back through
 * another. LevelFile::Load is never handed the cache, yet it uses the one that is alive, so the
 * scope of a cache object decides what a load can find. What comes back is compared with the same
 * file parsed afresh.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/levels/LevelFile.h"
#include "content/levels/LevelSummaryCache.h"
#include "platform/core/Resources.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/Json.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class LevelSummaryTest : public test::EngineTest {
 protected:
  // Tests read this file's bytes, damage them and put them back, so the path has to be the one the
  // cache itself writes to.
  std::filesystem::path CacheFile() const { return dataDir() / "cache" / "level-summaries.bin"; }
};

// One flag per waypoint in course order, so a comparison catches a checkpoint that moved as well
// as a wrong count.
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
    // Lives for one pass only: the "cached" pass begins with nothing but what the "made" pass left
    // on disk.
    LevelSummaryCache cache;
    for (const std::string& name : names) {
      if (pass == std::string("cached")) {
        // Asked before this pass loads the level, so a hit can only come from the pass before.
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
      // A block the level does not have reads as null on both sides, so it must be absent from the
      // summary too.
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
  // Undoes the override even when an ASSERT leaves the test early; otherwise later tests would
  // look for their levels in this directory. Being declared after assets, it is destroyed before
  // it.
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
  // Takes level by reference, so the same call writes out later edits. The ASSERT in here returns
  // from the lambda only, not from the test.
  const auto write = [&] { ASSERT_TRUE(FileIO::WriteAtomically(assets.path() / "levels" / "bad.json", level.dump())); };
  write();
  LevelSummaryCache cache;
  std::string error;
  const auto summary = LevelFile::Load("bad", error, LevelFile::Extent::Summary);
  ASSERT_TRUE(summary) << error;
  EXPECT_EQ(Checkpoints(*summary), (std::vector<bool>{false, true}));
  EXPECT_FALSE(LevelFile::Load("bad", error, LevelFile::Extent::Course));
  EXPECT_NE(error.find("terrain.kind"), std::string::npos) << error;

  // An entry that is not an object, a flag that is not a boolean, and a list that is too short.
  // The empty objects have no position, which a summary does not ask for.
  const std::pair<nlohmann::json, const char*> uncountable[] = {
      {nlohmann::json::array({nlohmann::json::object(), 3}), "waypoints[1]"},
      {nlohmann::json::parse(R"([{}, {"checkpoint": "yes"}])"), "waypoints[1].checkpoint"},
      {nlohmann::json::parse(R"([{"checkpoint": true}])"), "waypoints: expected an array of at least 2"},
  };
  for (const auto& [waypoints, named] : uncountable) {
    // The new waypoints change the file's text and so its key: the summary made of the first
    // version cannot answer for this one.
    level["waypoints"] = waypoints;
    write();
    EXPECT_FALSE(LevelFile::Load("bad", error, LevelFile::Extent::Summary)) << waypoints;
    EXPECT_NE(error.find(named), std::string::npos) << error;
  }
}

TEST_F(LevelSummaryTest, OnlyTheSummariesOfTheLastStartAreKeptAndADamagedFileReadsAsEmpty) {
  const std::string a = R"({"name": "a", "race": {"bonus": 5}})";
  const std::string b = R"({"name": "b"})";
  // The cache keeps the value it is given and does not derive it from the text: gap and lap are
  // not in a. Together the numbers cover a whole one, a fraction and a negative.
  const nlohmann::json summary = {{"name", "a"}, {"race", {{"bonus", 5}, {"gap", 0.1}, {"lap", -3}}}};
  { LevelSummaryCache().Add(a, summary); }
  {
    LevelSummaryCache cache;
    EXPECT_EQ(cache.Find(a), summary);
    EXPECT_FALSE(cache.Find(R"({"name": "a", "race": {"bonus": 6}})")) << "an edited level";
  }
  const std::string bytes = FileIO::Read(CacheFile()).value();

  // Flipping one bit of the last byte keeps the length, so only a check of the contents can notice
  // it. The torn copy is the opposite case, good bytes that end three too soon.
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

  // With the good file back, the next start stores b and never asks for a, which is what drops a.
  ASSERT_TRUE(FileIO::WriteAtomically(CacheFile(), bytes));
  { LevelSummaryCache().Add(b, nlohmann::json::object()); }
  LevelSummaryCache cache;
  EXPECT_TRUE(cache.Find(b));
  EXPECT_FALSE(cache.Find(a)) << "not asked for by the start that stored b";
}

// A course's layout to the bit: the start and waypoint heights, then every scenery item.
std::vector<uint32_t> Layout(const LevelFile& level) {
  // Index 0 is the start's height, then comes one height per waypoint, then eight floats per item:
  // kind, position, size, yaw. With 4 waypoints the first item's kind is at 5 and its height at 7.
  // The misfit test finds a tree by this order, so change both together.
  std::vector<float> values{level.startPosition.y};
  for (const WaypointSettings& w : level.waypoints) values.push_back(w.position.y);
  for (const SceneryItem& item : level.scenery)
    values.insert(values.end(), {static_cast<float>(item.kind), item.position.x, item.position.y, item.position.z,
                                 item.size.x, item.size.y, item.size.z, item.yaw});
  // Bits tell -0 from +0 and let a NaN equal itself, which comparing floats would not.
  std::vector<uint32_t> bits(values.size());
  std::memcpy(bits.data(), values.data(), values.size() * sizeof(float));
  return bits;
}

// Goes through LevelFile::Load, so a live cache may supply the layout or take it in. A failed load
// is reported and gives an empty list, so the caller's loop can go on.
std::vector<uint32_t> Loaded(const std::string& name) {
  std::string error;
  const std::optional<LevelFile> level = LevelFile::Load(name, error);
  EXPECT_TRUE(level) << name << ": " << error;
  return level ? Layout(*level) : std::vector<uint32_t>{};
}

// Laid out from the file's JSON, which never meets the cache.
std::vector<uint32_t> Fresh(const std::string& name) {
  std::string error;
  const auto json = Json::ReadFile(LevelFile::Directory() / (name + ".json"));
  const std::optional<LevelFile> level = json ? LevelFile::Parse(*json, name, error) : std::nullopt;
  EXPECT_TRUE(level) << name << ": " << error;
  return level ? Layout(*level) : std::vector<uint32_t>{};
}

TEST_F(LevelSummaryTest, EveryShippedLevelLaysOutToTheBitFromTheLastStart) {
  const std::vector<std::string> names = LevelFile::Available();
  ASSERT_FALSE(names.empty());
  bool anyScenery = false;
  { LevelSummaryCache cache;
    for (const std::string& name : names) {
      // Ten waypoints alone make 1 + 10 = 11 floats; four scenery items add 32 and make it 43.
      anyScenery |= Fresh(name).size() > 40;
      EXPECT_EQ(Loaded(name), Fresh(name)) << name << " laid out";
    }
  }
  EXPECT_TRUE(anyScenery);
  const std::string kept = FileIO::Read(CacheFile()).value_or("");
  {
    LevelSummaryCache cache;
    for (const std::string& name : names) {
      // Asked before Loaded, so the layout found is the one the earlier start kept.
      EXPECT_TRUE(cache.FindLayout(FileIO::Read(LevelFile::Directory() / (name + ".json")).value())) << name;
      EXPECT_EQ(Loaded(name), Fresh(name)) << name << " as kept";
    }
  }
  // The second start asked for every level, so it had nothing to add and nothing to drop.
  EXPECT_EQ(FileIO::Read(CacheFile()).value_or(""), kept) << "nothing new: the file is not written again";
}

// An edited level never gets the layout of the file it was; a kept layout that does not fit the
// level's waypoints, or not today's ground, is laid out afresh.
TEST_F(LevelSummaryTest, AnEditedOrMisfitLayoutIsLaidOutAfresh) {
  test::TempDir assets;
  std::filesystem::create_directories(assets.path() / "levels");
  const std::filesystem::path file = assets.path() / "levels" / "forest.json";
  // Copied before the override is set: from then on LevelFile::Directory() leads to the temporary
  // directory.
  std::filesystem::copy_file(LevelFile::Directory() / "forest.json", file);
  Resources::SetAssetsDirectory(assets.path());
  struct ClearAssetsOverride {
    ~ClearAssetsOverride() { Resources::SetAssetsDirectory(""); }
  } clear;
  const std::vector<uint32_t> fresh = Fresh("forest");
  { LevelSummaryCache cache;
    ASSERT_EQ(Loaded("forest"), fresh);
  }

  // Moving a waypoint authored as [x, z] moves its height and the trees around it.
  nlohmann::json json = Json::ReadFile(file).value();
  json["waypoints"][3]["position"][0] = json["waypoints"][3]["position"][0].get<double>() + 7;
  ASSERT_TRUE(FileIO::WriteAtomically(file, json.dump()));
  const std::vector<uint32_t> edited = Fresh("forest");
  // If the edit left the layout as it was, the next load could not show whether it used the old
  // one.
  ASSERT_NE(edited, fresh);
  { LevelSummaryCache cache;
    EXPECT_EQ(Loaded("forest"), edited);
  }

  const std::string text = FileIO::Read(file).value();
  std::vector<float> startOff(edited.size()), treeOff;
  std::memcpy(startOff.data(), edited.data(), edited.size() * sizeof(float));
  treeOff = startOff;
  // One float step up, the smallest misfit there is: a check with any tolerance could let it
  // through.
  startOff[0] = std::nextafter(startOff[0], 1e9f);
  // Skips the start and waypoint heights to the first item's kind; steps of eight then go from
  // kind to kind.
  size_t tree = 1 + json["waypoints"].size();
  while (tree < treeOff.size() && treeOff[tree] != static_cast<float>(SceneryItem::Kind::Tree)) tree += 8;
  ASSERT_LT(tree, treeOff.size());
  treeOff[tree + 2] += 0.5f;  // its height
  // An empty list, one far too short and one of another length, then two of the right length with
  // a single height off the ground. Each is stored under the edited file's own text, so the load
  // does find it and has to turn it down.
  for (const std::vector<float>& misfit : {std::vector<float>{}, std::vector<float>(3, 1.0f),
                                           std::vector<float>(fresh.size() + 1, 9.0f), startOff, treeOff}) {
    { LevelSummaryCache().AddLayout(text, misfit); }
    LevelSummaryCache cache;
    EXPECT_EQ(Loaded("forest"), edited) << misfit.size() << " floats";
  }
}

}  // namespace
}  // namespace mtb

namespace mtb {
namespace {

// The played level's value comes back from the cache as its text parses: the same types (1 and
// 1.0 are not the same number here) and every double to the bit.
TEST_F(LevelSummaryTest, ALevelsValueComesBackFromTheCacheAsItsTextParses) {
  std::vector<std::string> texts;
  for (const std::string& name : LevelFile::Available())
    texts.push_back(FileIO::Read(LevelFile::Directory() / (name + ".json")).value());
  ASSERT_FALSE(texts.empty());
  // The ends of the number range: a negative zero, the smallest double above zero, the largest
  // unsigned and the lowest signed 64-bit integer. Keeping numbers as floats, or whole ones as
  // signed only, would change some of them.
  texts.push_back(R"({"z": -0.0, "one": 1, "oneFloat": 1.0, "tenth": 0.1, "tiny": 4.9e-324, "big": 18446744073709551615,
                      "low": -9223372036854775808, "single": 0.5, "text": "gr\u00fcn \"q\"", "list": [null, true, [], {}]})");
  { LevelSummaryCache cache;
    for (const std::string& text : texts) cache.AddDocument(text, Json::Parse(text).value());
  }
  LevelSummaryCache cache;
  for (const std::string& text : texts) {
    const std::optional<nlohmann::json> kept = cache.FindDocument(text);
    ASSERT_TRUE(kept) << text.substr(0, 60);
    // Compared as text because json's == takes 1 and 1.0 as equal, while dump writes them
    // differently.
    EXPECT_EQ(kept->dump(), Json::Parse(text)->dump()) << text.substr(0, 60);
  }
  // The added space leaves the parsed value the same, so the miss shows that the key is the text
  // itself.
  EXPECT_FALSE(cache.FindDocument(texts[0] + " ")) << "an edited file is another key";
}

}  // namespace
}  // namespace mtb
