/*
 * Checks how course JSON becomes a LevelFile: the defaults filled in, the message for each bad
 * field, and what the Fields extent leaves out beside a full load. The parsing tests build on one
 * small valid document held in memory, so they need neither the engine nor files. The loading
 * tests run on the engine fixture and read shipped courses by name.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "content/levels/LevelFile.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class LevelFilesTest : public test::EngineTest {};

// A valid course for the bad-field cases to break in one place each. The first waypoint leaves out
// input and the second sets it, along with brake, so both defaults and given values can be seen.
nlohmann::json Minimal() {
  return nlohmann::json::parse(R"({
    "name": "test",
    "terrain": {"kind": "plane", "size": [50, 50]},
    "start": {"position": [0, 0], "yaw": 0},
    "waypoints": [{"position": [0, 0]}, {"position": [0, 10], "input": -0.5, "brake": true}]
  })");
}

TEST(LevelFileTest, ReadsAMinimalCourseWithDefaults) {
  std::string error;
  auto level = LevelFile::Parse(Minimal(), "test.json", error);
  ASSERT_TRUE(level) << error;
  EXPECT_EQ(level->waypoints.size(), 2u);
  EXPECT_FLOAT_EQ(level->waypoints[0].input, 1);
  EXPECT_TRUE(level->waypoints[1].brake);
  EXPECT_NEAR(level->waypoints[0].position.y, 0.1f, 1e-5f) << "[x, z] points sit on the ground";
  // Waypoint 1 is at [0, 10], straight along +z from waypoint 0, so the heading towards it is 0.
  EXPECT_NEAR(level->WaypointYaw(0), 0, 1e-4f) << "facing the next waypoint";
}

TEST(LevelFileTest, BadOrMissingFieldsNameTheFileAndField) {
  struct Case {
    const char* pointer;  // JSON pointer to change
    nlohmann::json value;  // null: remove the field
    const char* expected;
  };
  const Case cases[] = {
      {"/terrain/kind", "lava", "test.json: terrain.kind: expected \"plane\" or \"heightfield\""},
      {"/waypoints/1/input", 3, "test.json: waypoints[1].input: must be between -1 and 1"},
      {"/waypoints/0/position", nlohmann::json::array({1}), "test.json: waypoints[0].position: expected an array of 2 to 3 numbers"},
      {"/start", nullptr, "test.json: start: missing"},
      {"/waypoints", nlohmann::json::array(), "test.json: waypoints: expected an array of at least 2 objects"},
      {"/terrain/size", nlohmann::json::array({1, 50}), "test.json: terrain.size: must be at least 4 m"},
      {"/name", 7, "test.json: name: expected a string"},
      // Finite as a double but not as the float it is stored in, or far beyond any course.
      {"/waypoints/1/position", nlohmann::json::array({0, 1e39}),
       "test.json: waypoints[1].position: numbers must be between -100000 and 100000"},
      {"/start/position", nlohmann::json::array({-2e5, 0}), "test.json: start.position: numbers must be between"},
      {"/terrain/size", nlohmann::json::array({50, 1e39}), "test.json: terrain.size: numbers must be between"},
      {"/terrain/profile", nlohmann::json::parse("[[0, 0], [10, 1e39]]"), "test.json: terrain.profile: expected [z, height]"},
      {"/start/yaw", 1e39, "test.json: start.yaw: must be between -360 and 360"},
  };
  for (const Case& c : cases) {
    nlohmann::json json = Minimal();
    const nlohmann::json::json_pointer at(c.pointer);
    // Null in a case means removal: for "/start" the parent pointer is the root object and back()
    // is the key "start", so the whole block goes.
    if (c.value.is_null())
      json[at.parent_pointer()].erase(at.back());
    else
      json[at] = c.value;
    // A level only listed is checked as fully as one laid out.
    for (const LevelFile::Extent extent : {LevelFile::Extent::Course, LevelFile::Extent::Fields}) {
      // Declared afresh for each extent, so a message left by the Course parse cannot pass for the
      // one Fields should give.
      std::string error;
      EXPECT_FALSE(LevelFile::Parse(json, "test.json", error, extent)) << c.pointer;
      // rfind from position 0 matches only at the very beginning, so an expected text may stop
      // early, as "numbers must be between" does before its range.
      EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
    }
  }
}

TEST_F(LevelFilesTest, AListedLevelHasItsFieldsButNoGroundLaidOut) {
  std::string error;
  const auto course = LevelFile::Load("meadow", error);
  const auto fields = LevelFile::Load("meadow", error, LevelFile::Extent::Fields);
  ASSERT_TRUE(course && fields) << error;
  // Guards the next check: if meadow had no scenery, an empty list would say nothing about the
  // extent.
  ASSERT_FALSE(course->scenery.empty());
  EXPECT_TRUE(fields->scenery.empty());
  ASSERT_EQ(fields->waypoints.size(), course->waypoints.size());
  EXPECT_EQ(fields->terrain.track.size(), course->terrain.track.size());
  EXPECT_EQ(fields->source, course->source);
  // NaN marks a height that was not worked out. It is unequal even to itself, so only isnan can
  // test for it.
  EXPECT_TRUE(std::isnan(fields->waypoints[0].position.y)) << "authored as [x, z]: no ground asked";
  EXPECT_FALSE(std::isnan(course->waypoints[0].position.y));
}

TEST_F(LevelFilesTest, EveryShippedCourseLoads) {
  const auto names = LevelFile::Available();
  for (const char* required : {"flat", "loop", "hills", "ramp", "wall"})
    EXPECT_NE(std::find(names.begin(), names.end(), required), names.end()) << required;
  for (const std::string& name : names) {
    std::string error;
    EXPECT_TRUE(LevelFile::Load(name, error)) << error;
  }
  std::string error;
  // A name with path parts is answered like any other unknown course, with the name quoted as it
  // was asked for.
  EXPECT_FALSE(LevelFile::Load("../etc/passwd", error));
  EXPECT_EQ(error, "unknown course '../etc/passwd'");
}

}  // namespace
}  // namespace mtb
