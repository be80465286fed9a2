// The longest level with a full grid of 48 bikes, run headless for an hour of game time: every
// pose stays finite, no bike sinks through the ground, and memory stops growing after the first
// minute.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "content/RegisterContent.h"
#include "content/levels/LevelFile.h"
#include "content/race/RaceRun.h"
#include "content/race/RaceScene.h"
#include "kit/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/WheelCollider.h"
#include "support/EngineTest.h"
#include "support/ResidentMemory.h"

namespace mtb {
namespace {

// The level whose waypoint path is longest.
std::string LongestLevel() {
  std::string longest;
  // Starts below zero so that even a course of length 0 is taken. The name stays empty only if no
  // course with a race could be loaded.
  float longestMetres = -1;
  for (const std::string& name : LevelFile::Available()) {
    std::string error;
    const auto level = LevelFile::Load(name, error);
    // Courses without a race section cannot be raced, and files that fail to load are passed over.
    if (!level || !level->source.contains("race")) continue;
    float metres = 0;
    for (size_t i = 1; i < level->waypoints.size(); ++i) {
      const Vector3 a = level->waypoints[i - 1].position, b = level->waypoints[i].position;
      // Measured in the horizontal plane, so climbs add nothing. The path is open: no leg leads
      // from the last waypoint back to the first.
      metres += std::hypot(b.x - a.x, b.z - a.z);
    }
    if (metres > longestMetres) {
      longestMetres = metres;
      longest = name;
    }
  }
  return longest;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

class LongRaceSoakTest : public test::EngineTest {};

TEST_F(LongRaceSoakTest, FortyEightBikesRideAnHourOfGameTimeOnTheGroundInBoundedMemory) {
  RegisterAllContent();
  const std::string levelName = LongestLevel();
  ASSERT_FALSE(levelName.empty());
  RaceOptions options;
  // With the player's bike this makes the grid of 48 that is asserted below.
  options.opponents = 47;
  options.driverControls = false;
  std::string error;
  auto race = BuildRace(levelName, options, error);
  ASSERT_TRUE(race) << error;
  if (race->settings.level) GameManager::Instance().CurrentLevel = *race->settings.level;
  DriveByAutopilot(*race);

  std::vector<BuiltBike> bikes = race->opponents;
  // The player goes first, so bike 0 in a failure message is the player and bike i is opponent i -
  // 1.
  bikes.insert(bikes.begin(), race->player);
  ASSERT_EQ(bikes.size(), 48u);
  // Runs parallel to `bikes`: entry i is the largest wheel radius of bike i, used below as the
  // allowance under its root.
  std::vector<float> wheelRadius;
  for (const BuiltBike& bike : bikes) {
    float radius = 0;
    for (const WheelCollider* wheel : bike.root->GetComponentsInChildren<WheelCollider>())
      radius = std::max(radius, wheel->radius());
    wheelRadius.push_back(radius);
  }

  const Collider* ground = race->course.ground->GetComponent<Collider>();
  ASSERT_NE(ground, nullptr);

  // 60 minutes of 3600 frames at 1/60 s each give 3600 s, the full hour.
  constexpr float kFrame = 1.0f / 60.0f;
  constexpr int kFramesPerMinute = 3600;
  size_t baseline = 0, peak = 0;
  float lowestClearance = std::numeric_limits<float>::infinity();  // metres above terrain - wheel radius
  for (int minute = 0; minute < 60; ++minute) {
    for (int frame = 0; frame < kFramesPerMinute; ++frame) {
      engine().Frame(kFrame);
      if (frame % 6 != 0) continue;  // ten checks a second
      for (size_t i = 0; i < bikes.size(); ++i) {
        const Transform* t = bikes[i].root->transform();
        const Vector3 p = t->position();
        ASSERT_TRUE(Finite(p) && Finite(t->rotation())) << "bike " << i << " at minute " << minute;
        // The ground as the physics has it (the heightfield's triangles, not the smooth profile
        // they sample), straight below the bike.
        // A bike leaning on the boundary wall may have its root a hair beyond the edge: the
        // ground under it is then the edge's.
        const TerrainSettings& terrain = race->level.terrain;
        // Drawn in by 1 cm so that a clamped ray meets the ground and not its exact edge: a side
        // of 200 m gives 99.99. The terrain's centre is a Vector2 whose y is the world's z.
        const Vector2 half = terrain.size / 2 - Vector2(0.01f, 0.01f);
        // A root may be up to 1 m past the drawn-in edge, 100.99 m from the centre for a side of
        // 200 m. Beyond that the bike counts as having left the course.
        ASSERT_LE(std::abs(p.x - terrain.centre.x), half.x + 1) << "bike " << i << " left the ground at minute " << minute;
        ASSERT_LE(std::abs(p.z - terrain.centre.y), half.y + 1) << "bike " << i << " left the ground at minute " << minute;
        const Vector3 above(std::clamp(p.x, terrain.centre.x - half.x, terrain.centre.x + half.x), p.y + 200,
                            std::clamp(p.z, terrain.centre.y - half.y, terrain.centre.y + half.y));
        RaycastHit hit;
        // Only the ground's own collider is asked, so other bikes and scenery cannot stand in for
        // it. The ray starts 200 m above the bike and is 400 m long, so it also finds ground that
        // lies above a bike that has sunk.
        ASSERT_TRUE(ground->Raycast(above, Vector3::down, hit, 400)) << "bike " << i << " at minute " << minute;
        // The root may lie below the ground point by as much as the wheel radius. With the ground
        // at 2.0 and a radius of 0.35 the limit is 1.65, so a root at 1.9 has 0.25 m to spare.
        const float clearance = p.y - (hit.point.y - wheelRadius[i]);
        lowestClearance = std::min(lowestClearance, clearance);
        ASSERT_GE(clearance, 0.0f) << "bike " << i << " fell through the ground at (" << p.x << ", " << p.y << ", "
                                   << p.z << ") at minute " << minute;
      }
    }
    const size_t resident = test::ResidentBytes();
    // Taken after a full minute of racing, so memory claimed while building and starting the race
    // is not counted as growth. The same sample feeds the peak, which therefore cannot fall below
    // the baseline.
    if (minute == 0) baseline = resident;
    peak = std::max(peak, resident);
  }
  const RaceResult result = Summarise(*race, Time::timeAsDouble());
  int crashes = 0, finished = 0;
  for (const RaceBikeResult& bike : result.bikes) {
    crashes += bike.crashes;
    finished += bike.finished ? 1 : 0;
  }
  // A baseline of 100 MiB with a peak of 101.5 gives 0.015 and passes, while 103 gives 0.03 and
  // fails. A reading of 0 avoids the division here and is caught by the check on the baseline
  // below.
  const double growth = baseline ? static_cast<double>(peak) / static_cast<double>(baseline) - 1.0 : 0.0;
  // Printed before the memory checks so that the figures are there to read when one of them fails.
  std::cout << "long race on " << levelName << ": 48 bikes, " << Time::timeAsDouble() << " s of game time, "
            << finished << " finished, " << crashes << " crashes; lowest clearance " << lowestClearance
            << " m; resident memory " << baseline / 1024 << " KiB after the first minute, peak " << peak / 1024
            << " KiB (+" << growth * 100 << "%)\n";
  EXPECT_GT(baseline, 0u);
  EXPECT_LE(growth, 0.02);
}

}  // namespace
}  // namespace mtb
