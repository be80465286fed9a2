/*
 * Builds one small course through the course builder and checks that the ground cache changes only
 * how the heights are obtained, not the heights themselves. The expected values come straight from
 * the terrain settings, and both sides are compared as raw float bits. The tests then count, read,
 * damage or replace the files in the data directory's cache folder to see when a build reuses one
 * and when it writes one. The counts rely on each test starting with an empty cache.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "content/levels/CourseBuilder.h"
#include "content/levels/GroundCache.h"
#include "content/levels/LevelFile.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/storage/FileIO.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// Bumps, a river, a hill and a ridge: every part of the ground's height.
nlohmann::json Course() {
  // The tests alter this JSON by index: features[1] is the hill, profile[1] the far end of the
  // profile and waypoints[1] the point at (10, -20). Reordering an array changes what those cases
  // cover.
  return nlohmann::json::parse(R"({
    "name": "cached",
    "terrain": {"kind": "heightfield", "size": [120, 300], "centre": [5, 20], "resolution": 61, "seed": 5,
                "trackWidth": 8, "hillAmplitude": 2, "hillWavelength": 30, "profile": [[-150, 0], [150, 6]],
                "features": [{"type": "river", "from": [-60, 0], "to": [60, 0], "width": 10, "height": 3},
                             {"type": "hill", "at": [40, 80], "width": 60, "height": 12},
                             {"type": "ridge", "from": [-50, -100], "to": [-10, -60], "width": 20, "height": 4}]},
    "start": {"position": [0, -120], "yaw": 0},
    "waypoints": [{"position": [0, -110]}, {"position": [10, -20]}, {"position": [0, 60]}, {"position": [0, 140]}]
  })");
}

// A failed parse is recorded but does not stop the test. The caller goes on with a default level,
// so mismatches reported after it may only be consequences.
LevelFile Parse(const nlohmann::json& json) {
  std::string error;
  std::optional<LevelFile> level = LevelFile::Parse(json, "cached.json", error);
  EXPECT_TRUE(level) << error;
  return level.value_or(LevelFile{});
}

// Comparing bits is stricter than comparing floats: 0.0f and -0.0f differ here, while a NaN
// matches itself. An empty vector may have a null data pointer, which memcpy must not be given.
std::vector<uint32_t> Bits(const std::vector<float>& values) {
  std::vector<uint32_t> bits(values.size());
  if (!values.empty()) std::memcpy(bits.data(), values.data(), values.size() * sizeof(float));
  return bits;
}

// The ground's heights and its boundary walls' centres and sizes, as the physics gets them.
struct Ground {
  std::vector<uint32_t> heights;
  std::vector<uint32_t> walls;
};

Ground Build(const LevelFile& level) {
  BuildBatch batch;
  const BuiltCourse course = BuildCourse(level);
  Ground ground;
  // The bits are copied out, so the returned Ground holds plain values and does not depend on the
  // course, which ends with this function.
  ground.heights = Bits(course.ground->GetComponent<TerrainCollider>()->heightField().heights);
  std::vector<float> walls;
  // Each wall adds six floats, position then size, in the order the colliders are returned, so a
  // change in that order also counts as a difference.
  for (BoxCollider* wall : course.ground->GetComponentsInChildren<BoxCollider>())
    for (const Vector3& v : {wall->transform()->position(), wall->size()}) walls.insert(walls.end(), {v.x, v.y, v.z});
  ground.walls = Bits(walls);
  return ground;
}

// The heights worked out afresh, as every build did before there was a cache.
std::vector<uint32_t> Fresh(const LevelFile& level) {
  const TerrainSettings& t = level.terrain;
  const int n = t.resolution;
  // The grid starts at the corner with the smallest coordinates, for Course() (5 - 60, 20 - 150) =
  // (-55, -130). There is one gap fewer than there are samples, so 61 samples over 120 by 300 lie
  // 2 and 5 apart. The resolution must be at least 2.
  return Bits(t.HeightGrid(Vector2(t.centre.x - t.size.x / 2, t.centre.y - t.size.y / 2), n, n,
                           t.size.x / static_cast<float>(n - 1), t.size.y / static_cast<float>(n - 1)));
}

// With the error code overload a missing cache folder gives an empty list instead of an exception.
// Directory order is unspecified, so taking the first entry only makes sense while there is a
// single file.
std::vector<std::filesystem::path> CacheFiles(const std::filesystem::path& dataDir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir / "cache", ec))
    if (entry.path().filename().string().rfind("ground-", 0) == 0) files.push_back(entry.path());
  return files;
}

using GroundCacheTest = test::EngineTest;

TEST_F(GroundCacheTest, ARestartBuildsTheSameGroundToTheBitFromItsCache) {
  const LevelFile level = Parse(Course());
  const Ground first = Build(level);
  EXPECT_EQ(first.heights, Fresh(level));
  ASSERT_EQ(CacheFiles(dataDir()).size(), 1u);
  const std::string kept = FileIO::Read(CacheFiles(dataDir())[0]).value_or("");
  RestartEngine();
  const Ground again = Build(level);
  EXPECT_EQ(again.heights, first.heights);
  EXPECT_EQ(again.walls, first.walls);
  EXPECT_EQ(FileIO::Read(CacheFiles(dataDir())[0]).value_or(""), kept) << "a good file is read, not rewritten";
}

// Any change to what shapes the ground gets that ground's own heights, never those kept for the
// level as it was.
TEST_F(GroundCacheTest, AChangedCourseNeverGetsTheHeightsOfTheCourseItWas) {
  // The waypoint case lies outside the terrain block of the JSON, yet it too must lead to a
  // different key.
  const std::vector<std::pair<const char*, std::function<void(nlohmann::json&)>>> changes = {
      {"a hill's height", [](nlohmann::json& j) { j["terrain"]["features"][1]["height"] = 12.5; }},
      {"the bumps' seed", [](nlohmann::json& j) { j["terrain"]["seed"] = 6; }},
      {"a waypoint the ground is smoothed along", [](nlohmann::json& j) { j["waypoints"][1]["position"] = {11, -20}; }},
      {"the profile", [](nlohmann::json& j) { j["terrain"]["profile"][1] = {150, 6.5}; }},
      {"the resolution", [](nlohmann::json& j) { j["terrain"]["resolution"] = 62; }},
  };
  // The unaltered course is cached first, so every altered one has a file it could wrongly be
  // matched with.
  Build(Parse(Course()));
  size_t files = 1;
  for (const auto& [what, change] : changes) {
    // Each case starts from a new copy, so the changes do not add up.
    nlohmann::json json = Course();
    change(json);
    const LevelFile changed = Parse(json);
    EXPECT_EQ(Build(changed).heights, Fresh(changed)) << what;
    // The count climbs from 1 to 6 over the five cases: each adds its own file and leaves the
    // earlier ones in place.
    EXPECT_EQ(CacheFiles(dataDir()).size(), ++files) << what;
  }
}

// A cache file that is torn, altered, not ours, or holds heights worked out another way than
// today's is never trusted: the ground is worked out again and the file written anew.
TEST_F(GroundCacheTest, ADamagedOrStaleCacheFileIsWorkedOutAgainAndRewritten) {
  const LevelFile level = Parse(Course());
  const Ground made = Build(level);
  const std::filesystem::path file = CacheFiles(dataDir()).at(0);
  const std::string good = FileIO::Read(file).value_or("");
  ASSERT_GT(good.size(), 100u);
  // Repeats the grid shape for a key made by hand. It must agree with what the course builder
  // uses, or the last damage below lands in a second file.
  const auto layout = [&] {
    HeightField field;
    field.columns = field.rows = level.terrain.resolution;
    field.cellSizeX = level.terrain.size.x / static_cast<float>(field.columns - 1);
    field.cellSizeZ = level.terrain.size.y / static_cast<float>(field.rows - 1);
    return field;
  };
  const std::vector<std::pair<const char*, std::function<void()>>> damages = {
      {"torn", [&] { ASSERT_TRUE(FileIO::WriteAtomically(file, good.substr(0, good.size() / 2))); }},
      {"a height altered",
       [&] {
         std::string bytes = good;
         // Flips a single bit in the middle, so the length stays right and only the content can
         // give the change away.
         bytes[bytes.size() / 2] ^= 0x40;
         ASSERT_TRUE(FileIO::WriteAtomically(file, bytes));
       }},
      {"not ours", [&] { ASSERT_TRUE(FileIO::WriteAtomically(file, std::string(good.size(), 'x'))); }},
      {"empty", [&] { ASSERT_TRUE(FileIO::WriteAtomically(file, "")); }},
      {"sealed, but heights of another way of working them out",
       [&] {
         const size_t count = made.heights.size() + 2;
         // Written by the cache itself under the build's key, so nothing but the values is wrong.
         // The count staying at 1 shows that the build's file was replaced.
         GroundCache::Write(GroundCache::Key::Of(level.terrain, layout(), 64), std::vector<float>(count, 1.5f));
         ASSERT_EQ(CacheFiles(dataDir()).size(), 1u) << "the same key as the build's";
         ASSERT_NE(FileIO::Read(file).value_or(""), good);
       }},
  };
  // Each pass must end with the good bytes back in place, which is also the state the next damage
  // starts from.
  for (const auto& [what, damage] : damages) {
    damage();
    const Ground rebuilt = Build(level);
    EXPECT_EQ(rebuilt.heights, made.heights) << what;
    EXPECT_EQ(rebuilt.walls, made.walls) << what;
    EXPECT_EQ(FileIO::Read(file).value_or(""), good) << what << ": written anew";
  }
}

// A level being edited leaves a ground per version: the oldest go, the one just written stays.
TEST_F(GroundCacheTest, OnlyTheGroundsWrittenLastAreKept) {
  // Forty different keys are written and 32 files remain, so eight have gone. Key 39, the last
  // written, must still be readable.
  for (int n = 0; n < 40; ++n) GroundCache::Write(GroundCache::Key().Add(n), std::vector<float>(4, static_cast<float>(n)));
  EXPECT_EQ(CacheFiles(dataDir()).size(), 32u);
  EXPECT_EQ(GroundCache::Read(GroundCache::Key().Add(39)), std::vector<float>(4, 39.0f));
}

}  // namespace
}  // namespace mtb
