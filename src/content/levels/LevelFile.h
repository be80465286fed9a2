#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace mtb {

// The ground a course is built on: a flat plane or a heightfield whose height follows a profile
// along z, with optional gentle bumps.
struct TerrainSettings {
  enum class Kind { Plane, Heightfield };
  Kind kind = Kind::Plane;
  Vector2 size{200, 2000};       // metres along x and z
  Vector2 centre{0, 0};          // x, z of the middle
  int resolution = 129;          // heightfield samples per side
  std::vector<Vector2> profile;  // (z, height) points, metres; heights between them are smoothed
  float hillAmplitude = 0;       // metres of extra bumps (heightfield only)
  float hillWavelength = 60;     // metres between bumps
  float friction = 1;

  float HeightAt(float x, float z) const;
};

// A static box in the course: a ramp, a wall, a kerb. Ramps and other ridable props are ground
// (tagged "Ground", which the computer riders' sensors ignore); walls are obstacles.
struct PropSettings {
  std::string name = "Prop";
  Vector3 position;
  Vector3 size{1, 1, 1};       // metres
  Vector3 rotation;            // Euler degrees (pitch, yaw, roll)
  bool ground = true;
};

struct WaypointSettings {
  Vector3 position;            // y: just above the ground when authored as [x, z]
  float input = 1;             // pedal hint for computer riders
  bool brake = false;
  bool checkpoint = false;     // a checkpoint volume sits under this waypoint
  std::optional<float> yaw;    // facing, degrees; by default towards the next waypoint
};

// A course as a designer authors it in assets/levels/<name>.json. The race and level blocks of
// the same file are read by the race and level content from `source`.
struct LevelFile {
  std::string name;
  std::string file;  // where it was read from, for messages
  std::string description;
  TerrainSettings terrain;
  std::vector<PropSettings> props;
  Vector3 startPosition;
  float startYaw = 0;          // degrees
  bool circular = false;       // the last waypoint joins the first
  std::vector<WaypointSettings> waypoints;
  nlohmann::json source;       // the whole file, for the blocks other content reads

  // Reads assets/levels/<name>.json; on a bad or missing field, nullopt and "file: field: what".
  static std::optional<LevelFile> Load(std::string_view name, std::string& error);
  static std::optional<LevelFile> Parse(const nlohmann::json& json, const std::string& file, std::string& error);
  static std::filesystem::path Directory();
  static std::vector<std::string> Available();

  // Yaw (degrees) a bike standing at waypoint i faces: its authored yaw, else towards the next.
  float WaypointYaw(size_t index) const;
};

}  // namespace mtb
