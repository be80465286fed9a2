/*
 * Builds the ground mesh, the track ribbon and the tree spots from real level files and measures
 * them against the level's own data. The terrain's HeightAt is the common reference for ground and
 * track, and the track's vertices are in turn the reference for the trees.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "content/levels/LevelFile.h"
#include "content/visuals/CourseVisuals.h"
#include "platform/render/Mesh.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

using CourseVisualsTest = test::EngineTest;

TEST_F(CourseVisualsTest, TheGroundMeshFollowsTheTerrainsHeights) {
  std::string error;
  auto level = LevelFile::Load("hills", error);
  ASSERT_TRUE(level) << error;
  const TerrainSettings& t = level->terrain;
  Mesh* mesh = CourseVisuals::TerrainMesh(t);
  ASSERT_TRUE(mesh->IsValid());
  EXPECT_EQ(mesh->colors.size(), mesh->vertices.size());
  // Mesh vertices count from the terrain's lowest x and z corner, so adding it gives the world
  // point that HeightAt expects.
  const Vector3 corner(t.centre.x - t.size.x / 2, 0, t.centre.y - t.size.y / 2);
  for (size_t i = 0; i < mesh->vertices.size(); i += 997) {
    const Vector3 world = mesh->vertices[i] + corner;
    EXPECT_NEAR(world.y, t.HeightAt(world.x, world.z), 1e-3f);
    // A normal with y above 0.5 means a slope of less than 60 degrees.
    EXPECT_GT(mesh->normals[i].y, 0.5f);  // the hills are rideable
  }
  EXPECT_NEAR(mesh->bounds().size().x, t.size.x, 0.01f);
  EXPECT_NEAR(mesh->bounds().size().z, t.size.y, 0.01f);
}

TEST_F(CourseVisualsTest, TheTrackRunsThroughEveryWaypointOnTheGroundAndTreesStayOffIt) {
  std::string error;
  auto level = LevelFile::Load("meadow", error);
  ASSERT_TRUE(level) << error;
  Mesh* track = CourseVisuals::TrackRibbon(*level, 4.5f);
  ASSERT_TRUE(track->IsValid());
  for (const WaypointSettings& w : level->waypoints) {
    float nearest = 1e9f;
    for (const Vector3& v : track->vertices)
      nearest = std::min(nearest, Vector2(v.x - w.position.x, v.z - w.position.z).magnitude());
    // The ribbon is 4.5 m wide, so its edges lie 2.25 m from the middle; 2.5 leaves a little room
    // for the spacing along the track.
    EXPECT_LT(nearest, 2.5f);
  }
  for (const Vector3& v : track->vertices) EXPECT_NEAR(v.y, level->terrain.HeightAt(v.x, v.z) + 0.04f, 1e-3f);

  const auto trees = CourseVisuals::TreeSpots(*level, 200, 9.0f);
  // 200 is a request, and spots too near the track may reduce it.
  EXPECT_GT(trees.size(), 100u);
  EXPECT_EQ(trees, CourseVisuals::TreeSpots(*level, 200, 9.0f));  // the same level looks the same
  for (const Vector3& tree : trees) {
    float nearest = 1e9f;
    for (const Vector3& v : track->vertices) nearest = std::min(nearest, Vector2(v.x - tree.x, v.z - tree.z).magnitude());
    EXPECT_GT(nearest, 9.0f - 2.5f);  // ribbon edges lie 2.25 m off its middle
  }
}

}  // namespace
}  // namespace mtb
