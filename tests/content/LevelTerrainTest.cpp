#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "content/levels/LevelFile.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// A straight track north with a river across it and bumps everywhere.
nlohmann::json RiverCourse(int scenerySeed) {
  nlohmann::json json = nlohmann::json::parse(R"({
    "name": "river",
    "terrain": {"kind": "heightfield", "size": [200, 400], "resolution": 101, "seed": 5, "trackWidth": 8,
                "hillAmplitude": 2, "hillWavelength": 30,
                "features": [{"type": "river", "from": [-100, 0], "to": [100, 0], "width": 10, "height": 3},
                             {"type": "hill", "at": [60, 100], "width": 80, "height": 12}]},
    "start": {"position": [0, -150], "yaw": 0},
    "scenery": {"trees": 60, "rocks": 30, "clearance": 12},
    "waypoints": [{"position": [0, -140]}, {"position": [0, -60]}, {"position": [0, 60]}, {"position": [0, 140]}]
  })");
  // Only the scenery's seed varies. The terrain keeps its own seed of 5, so courses made with
  // different arguments share the same ground settings.
  json["scenery"]["seed"] = scenerySeed;
  return json;
}

LevelFile Parse(const nlohmann::json& json) {
  std::string error;
  std::optional<LevelFile> level = LevelFile::Parse(json, "river.json", error);
  EXPECT_TRUE(level) << error;
  // A function that returns a value cannot use a fatal assertion, so a failed parse is recorded
  // above and the caller goes on with an empty level.
  return level.value_or(LevelFile{});
}

TEST(LevelTerrainTest, TheTrackStaysSmoothWhileTheGroundBesideItIsCutAndBumped) {
  const LevelFile level = Parse(RiverCourse(1));
  const TerrainSettings& t = level.terrain;
  // Along the track: no bumps, and no river bed under the bridge.
  for (float z = -140; z <= 140; z += 5) EXPECT_NEAR(t.HeightAt(0, z), 0, 1e-3f) << "z " << z;
  // The river is 3 m deep and the point lies 40 m from the track, where bumps apply. The tolerance
  // leaves twice the hill amplitude of 2 m for them, so the next check compares the bed with
  // ground 30 m away, well outside the river's 5 m half width.
  EXPECT_NEAR(t.HeightAt(40, 0), -3, 0.05f + 2 * 2) << "the river bed beside the track";
  EXPECT_LT(t.HeightAt(40, 0), t.HeightAt(40, 30) - 1) << "the bed lies below its banks";
  EXPECT_NEAR(t.HeightAt(60, 100), 12, 2.5f) << "the hill's top, with bumps";
  // The heights the ground collider is built from are the same the course is set out on.
  const std::vector<float> grid = t.HeightGrid(Vector2(-100, -200), 51, 101, 4, 4);
  // The grid has 51 by 101 points, 4 m apart from (-100, -200), which covers the full 200 by 400
  // m. It is stored row by row along z: z = 7, x = 5 is element 7 * 51 + 5 = 362, the point (-80,
  // -172).
  for (int z = 0; z < 101; z += 7)
    for (int x = 0; x < 51; x += 5)
      EXPECT_NEAR(grid[static_cast<size_t>(z * 51 + x)], t.HeightAt(-100 + 4.0f * x, -200 + 4.0f * z), 1e-4f);
}

uint32_t Bits(float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// The ground collider's grid takes shortcuts (a row's profile, a column's noise, landforms only
// near their box): every sample must still be HeightAt's to the bit, the sign of a zero included,
// or races would change. On the profile's -0 a landform left out, instead of adding its +0 bump,
// leaves -0 where measuring gives +0.
TEST(LevelTerrainTest, TheGridIsHeightAtToTheBitWithEveryKindOfLandform) {
  using Kind = TerrainFeature::Kind;
  TerrainSettings t;
  t.kind = TerrainSettings::Kind::Heightfield;
  t.profile = {{-300, -0.0f}, {-50, -0.0f}, {0, 4}, {300, 4.5f}};
  t.hillAmplitude = 1.5f;
  t.hillWavelength = 25;
  t.seed = 11;
  t.trackWidth = 8;
  t.track = {{0, -180}, {10, 0}, {-20, 180}};
  // A valley and a sunk hill keep a -0 as they are; the first raised landform makes it +0.
  t.features = {{Kind::Valley, {-50, 40}, {}, 30, 3},     {Kind::Hill, {70, -250}, {}, 20, -4},
                {Kind::River, {-100, -20}, {100, -30}, 10, 2}, {Kind::Hill, {0, 0}, {}, 0, 9},
                {Kind::Hill, {60, -100}, {}, 50, 7},      {Kind::Ridge, {-90, 100}, {80, 160}, 20, 5}};
  const Vector2 origin(-100.3f, -200.1f);
  constexpr int kColumns = 101, kRows = 201;
  constexpr float kCell = 2;
  const std::vector<float> grid = t.HeightGrid(origin, kColumns, kRows, kCell, kCell);
  ASSERT_EQ(grid.size(), static_cast<size_t>(kColumns * kRows));
  int zeros = 0;
  for (int z = 0; z < kRows; ++z)
    for (int x = 0; x < kColumns; ++x) {
      const float expected =
          t.HeightAt(origin.x + static_cast<float>(x) * kCell, origin.y + static_cast<float>(z) * kCell);
      const float got = grid[static_cast<size_t>(z * kColumns + x)];
      ASSERT_EQ(Bits(got), Bits(expected)) << "column " << x << ", row " << z << ": " << got << " vs " << expected;
      zeros += got == 0;
    }
  // Without the noise the low ground is zero wherever no landform reaches.
  t.hillAmplitude = 0;
  const std::vector<float> plain = t.HeightGrid(origin, kColumns, kRows, kCell, kCell);
  for (size_t k = 0; k < plain.size(); ++k) {
    const int x = static_cast<int>(k % kColumns), z = static_cast<int>(k / kColumns);
    const float expected =
        t.HeightAt(origin.x + static_cast<float>(x) * kCell, origin.y + static_cast<float>(z) * kCell);
    ASSERT_EQ(Bits(plain[k]), Bits(expected)) << "column " << x << ", row " << z;
    zeros += plain[k] == 0;
  }
  EXPECT_GT(zeros, 0) << "the fixture no longer has zero heights whose sign could differ";
}

// The shipped courses' own grids, at their own sizes, sampled across.
class LevelGridTest : public test::EngineTest {};

TEST_F(LevelGridTest, EveryShippedCoursesGridIsHeightAtToTheBit) {
  for (const std::string& name : LevelFile::Available()) {
    SCOPED_TRACE(name);
    std::string error;
    const std::optional<LevelFile> level = LevelFile::Load(name, error);
    ASSERT_TRUE(level) << error;
    const TerrainSettings& t = level->terrain;
    const int n = t.resolution;
    const float cellX = t.size.x / static_cast<float>(n - 1), cellZ = t.size.y / static_cast<float>(n - 1);
    const Vector2 origin(t.centre.x - t.size.x / 2, t.centre.y - t.size.y / 2);
    const std::vector<float> grid = t.HeightGrid(origin, n, n, cellX, cellZ);
    for (int z = 0; z < n; z += 3)
      for (int x = 0; x < n; x += 3)
        ASSERT_EQ(Bits(grid[static_cast<size_t>(z * n + x)]),
                  Bits(t.HeightAt(origin.x + static_cast<float>(x) * cellX, origin.y + static_cast<float>(z) * cellZ)))
            << "column " << x << ", row " << z;
  }
}

// The ground and the scenery ask only how near the track is within a reach: the answer must be
// the full distance, to the bit, wherever that is under the reach, or a race would change.
class TrackReachTest : public test::EngineTest {};

TEST_F(TrackReachTest, ADistanceWithinReachIsTheFullDistanceAndBeyondItStaysBeyond) {
  for (const std::string& name : LevelFile::Available()) {
    SCOPED_TRACE(name);
    std::string error;
    const std::optional<LevelFile> level = LevelFile::Load(name, error);
    ASSERT_TRUE(level) << error;
    const TerrainSettings& t = level->terrain;
    int near = 0;
    for (int i = 0; i <= 60; ++i)
      for (int j = 0; j <= 60; ++j) {
        const float x = t.centre.x + t.size.x * (static_cast<float>(i) / 60 - 0.5f) + 0.37f;
        const float z = t.centre.y + t.size.y * (static_cast<float>(j) / 60 - 0.5f) - 0.81f;
        const float full = t.DistanceToTrack(x, z);
        for (const float reach : {0.5f, 9.0f, 40.0f}) {
          const float within = t.DistanceToTrack(x, z, reach);
          if (full < reach) {
            ++near;
            ASSERT_EQ(within, full) << x << ", " << z << " within " << reach;
          } else {
            ASSERT_GE(within, reach) << x << ", " << z;
          }
        }
      }
    EXPECT_GT(near, 0) << "some points near the track";
  }
}

TEST(LevelTerrainTest, SceneryKeepsClearOfTheTrackAndRiverAndBridgesTheCrossing) {
  const LevelFile level = Parse(RiverCourse(1));
  int trees = 0, rocks = 0, bridges = 0, fences = 0;
  for (const SceneryItem& item : level.scenery) {
    switch (item.kind) {
      case SceneryItem::Kind::Tree:
      case SceneryItem::Kind::Rock:
        (item.kind == SceneryItem::Kind::Tree ? trees : rocks)++;
        // The 12 is the `clearance` set in RiverCourse.
        EXPECT_GE(level.terrain.DistanceToTrack(item.position.x, item.position.z), 12) << "clearance";
        // Half the river's width of 10 m plus a margin of 2 m.
        EXPECT_GT(std::abs(item.position.z), 5 + 2) << "not in the river";
        EXPECT_NEAR(item.position.y, level.terrain.HeightAt(item.position.x, item.position.z), 1e-3f) << "on the ground";
        break;
      case SceneryItem::Kind::Bridge:
        ++bridges;
        EXPECT_NEAR(item.position.x, 0, 1e-3f);
        EXPECT_NEAR(item.position.z, 0, 1e-3f);
        EXPECT_NEAR(item.position.y, 0, 1e-3f) << "the deck's top is flush with the track";
        EXPECT_GE(item.size.z, 10) << "spans the river";
        break;
      case SceneryItem::Kind::Fence:
        ++fences;
        break;
    }
  }
  EXPECT_EQ(bridges, 1);
  EXPECT_EQ(fences, 2) << "the bridge's railings";
  // The course asks for 60 trees and 30 rocks, but the test accepts fewer, so a spot that breaks
  // the clearance rules need not be made up for.
  EXPECT_GT(trees, 40);
  EXPECT_GT(rocks, 20);
}

TEST(LevelTerrainTest, TheSameSeedPlacesTheSameSceneryAndAnotherSeedDoesNot) {
  auto positions = [](const LevelFile& level) {
    std::vector<std::pair<float, float>> p;
    for (const SceneryItem& item : level.scenery) p.emplace_back(item.position.x, item.position.z);
    return p;
  };
  // Each side is parsed separately, and the lists are compared in order, so equal seeds must give
  // the same sequence of positions and not just the same set.
  EXPECT_EQ(positions(Parse(RiverCourse(7))), positions(Parse(RiverCourse(7))));
  EXPECT_NE(positions(Parse(RiverCourse(7))), positions(Parse(RiverCourse(8))));
}

TEST(LevelTerrainTest, SharpBendsGetAFenceOnTheirOutside) {
  nlohmann::json json = RiverCourse(1);
  // Without the river there is no bridge and no railings, and the replaced scenery block asks for
  // neither trees nor rocks. The bend's fence is then the only item that can be expected.
  json["terrain"].erase("features");
  json["scenery"] = {{"fences", true}};
  // North, then a right-angle turn east.
  json["waypoints"] = nlohmann::json::parse(R"([{"position": [0, -140]}, {"position": [0, -20]}, {"position": [80, -20]}])");
  const LevelFile level = Parse(json);
  ASSERT_EQ(level.scenery.size(), 1u);
  const SceneryItem& fence = level.scenery[0];
  EXPECT_EQ(fence.kind, SceneryItem::Kind::Fence);
  // Riders carried on by their speed run out to the north-west of the corner.
  EXPECT_LT(fence.position.x, 0);
  // The corner is at (0, -20), so north-west of it means x below 0 and z above -20.
  EXPECT_GT(fence.position.z, -20);
}

}  // namespace
}  // namespace mtb
