#pragma once
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/math/Mathf.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace mtb {

// A landform laid over the terrain's profile. Hills and valleys are round, centred on `from`;
// ridges and rivers run from `from` to `to`. Rivers are cut only beside the track: where one
// crosses it the scenery puts a bridge.
struct TerrainFeature {
  enum class Kind { Hill, Valley, Ridge, River };
  Kind kind = Kind::Hill;
  Vector2 from;       // x, z metres
  Vector2 to;         // x, z metres (ridge and river)
  float width = 40;   // metres: diameter of a hill or valley, full width of a ridge or river
  float height = 5;   // metres: up for a hill or ridge, down for a valley or river
};

// The ground a course is built on: a flat plane or a heightfield whose height follows a profile
// along z, with landforms, and seeded bumps away from the track.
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
  int seed = 0;                  // shifts the bumps, so two levels with the same numbers differ
  std::vector<TerrainFeature> features;
  // Within half this of the track the bumps and rivers fade out, so the riding line is smooth;
  // 0 leaves the bumps everywhere.
  float trackWidth = 0;          // metres
  std::vector<Vector2> track;    // x, z of the waypoints: the line the ground is smoothed along

  float HeightAt(float x, float z) const;
  // HeightAt over a grid of samples, row by row along z, from `origin` (x, z) on.
  std::vector<float> HeightGrid(Vector2 origin, int columns, int rows, float cellX, float cellZ) const;
  // Metres from (x, z) to the track line; a very large number without a track.
  float DistanceToTrack(float x, float z) const;
  // The same where it is under `reach` metres; elsewhere some number of at least `reach`. Only
  // the part of the track within reach is measured, so a far point costs a few comparisons.
  float DistanceToTrack(float x, float z, float reach) const;

 private:
  // The height of the profile and landforms, and in `beside` what only the ground away from the
  // track gets (rivers, bumps).
  float Shape(float x, float z, float& beside) const;
  // Where a landform can reach: outside the box its bump is 0. The default box holds every point.
  struct LandformBox {
    float minX = -std::numeric_limits<float>::infinity(), maxX = std::numeric_limits<float>::infinity();
    float minZ = -std::numeric_limits<float>::infinity(), maxZ = std::numeric_limits<float>::infinity();
    bool Holds(Vector2 p) const { return !(p.x < minX || p.x > maxX || p.y < minZ || p.y > maxZ); }
  };
  static LandformBox BoxOf(const TerrainFeature& f);
  // The profile height `h` with the landforms added, those out of their `boxes` unmeasured (all
  // measured without boxes).
  float AddLandforms(float h, Vector2 p, const std::vector<LandformBox>* boxes, float& beside) const;
  float NoiseX(float x) const;  // the noise coordinates of a point
  float NoiseZ(float z) const;
  float Bumps(const Mathf::PerlinAxis& x, const Mathf::PerlinAxis& z) const;
  float BesideWeight(float distanceToTrack) const;
};

// What stands beside the track: generated from a seed by the level file's "scenery" block, so a
// level keeps the same trees from run to run. Every item is a collider a rider can hit.
struct SceneryItem {
  enum class Kind { Tree, Rock, Fence, Bridge };
  Kind kind = Kind::Tree;
  Vector3 position;   // bottom centre, metres (a bridge: the middle of its deck's top)
  Vector3 size;       // metres (across, up, along)
  float yaw = 0;      // degrees
};

struct ScenerySettings {
  int seed = 1;
  int trees = 0;
  int rocks = 0;
  float clearance = 10;  // metres: trees and rocks keep this far from the track line
  bool fences = false;   // fences on the outside of the sharp bends
  float fenceTurnDegrees = 35;  // a bend this sharp or sharper gets a fence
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
  ScenerySettings scenerySettings;
  std::vector<SceneryItem> scenery;  // generated from scenerySettings, bridges included
  nlohmann::json source;       // the whole file (of a Summary read, what it keeps), for the blocks other content reads

  // How much of the course a read lays out. Course and Fields read and check every field.
  enum class Extent {
    Course,   // on its ground: heights of the points authored as [x, z], and the scenery
    Fields,   // as authored, for a level that is only listed: those heights stay NaN, no scenery
    // What a level that is not ridden is planned from: its name, the race and level blocks and
    // the waypoints' checkpoint flags (nothing else of them). The course's own fields are neither
    // kept nor checked: the level's ride reads them, and reports them, when it is played.
    Summary,
  };

  // Reads assets/levels/<name>.json; on a bad or missing field, nullopt and "file: field: what".
  static std::optional<LevelFile> Load(std::string_view name, std::string& error, Extent extent = Extent::Course);
  static std::optional<LevelFile> Parse(const nlohmann::json& json, const std::string& file, std::string& error,
                                        Extent extent = Extent::Course);
  // The same, keeping `json` as the source without a copy.
  static std::optional<LevelFile> Parse(nlohmann::json&& json, const std::string& file, std::string& error,
                                        Extent extent = Extent::Course);
  // Reads what it can and adds every problem to `problems`, one "file: field: what" line each.
  static LevelFile Read(const nlohmann::json& json, const std::string& file, std::vector<std::string>& problems,
                        Extent extent = Extent::Course);
  static std::filesystem::path Directory();
  static std::vector<std::string> Available();

  // Yaw (degrees) a bike standing at waypoint i faces: its authored yaw, else towards the next.
  float WaypointYaw(size_t index) const;
  // Metres along the waypoints from `first` to `last`, and the sum of their rises.
  float PathLength(int first, int last) const;
  float PathClimb(int first, int last) const;

 private:
  // Reads every field from `level.source`.
  static void ReadSource(LevelFile& level, const std::string& file, std::vector<std::string>& problems, Extent extent);
  // Puts the points authored as [x, z] on the ground, then (LayOut) generates the scenery.
  static void SettlePoints(LevelFile& level);
  static void LayOut(LevelFile& level);
  static void ReadSummary(LevelFile& level, const std::string& file, std::vector<std::string>& problems);
  static std::optional<LevelFile> Checked(LevelFile level, const std::vector<std::string>& problems, std::string& error);
};

}  // namespace mtb
