/*
 * Turns a course file into a LevelFile, or into a list of the problems found in its fields. Load
 * picks the work by extent: a summary needs little more than the name and checkpoint flags, a
 * course reuses a cached document and layout, and other extents parse the text afresh. Reading
 * leaves heights authored as [x, z] as NaN and hands the track to the terrain; only then can
 * points be settled on the ground and scenery generated. The JSON is stored in level.source before
 * a reader is made, since the reader refers to it.
 */
#include "content/levels/LevelFile.h"

#include <algorithm>
#include <cmath>

#include "content/levels/JsonFields.h"
#include "content/levels/LevelSummaryCache.h"
#include "content/levels/Scenery.h"
#include "platform/core/Resources.h"
#include "platform/math/Mathf.h"
#include "platform/math/SameBits.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/Json.h"

namespace mtb {
namespace {
constexpr float kAboveGround = 0.1f;  // metres

// For numbers read straight from raw JSON, past JsonFields' own range check. It takes the double,
// so a value too large for a float is refused before it is converted.
bool WithinCourse(double metres) { return std::isfinite(metres) && std::abs(metres) <= JsonFields::kMaxMetres; }

// Of a level file, only what a summary reads: most of a course file is its ground, props and
// waypoint positions, which a summary has no use for. Well-formed waypoints come down to their
// checkpoint flags, one '0' or '1' each in the string "checkpoints" (no level file's own key
// reaches the summary); others are kept as authored, for the summary's read to name what is
// wrong with them.
nlohmann::json Summarised(const nlohmann::json& json) {
  nlohmann::json summary = nlohmann::json::object();
  if (!json.is_object()) return summary;
  for (const char* block : {"name", "race", "level"})
    if (auto found = json.find(block); found != json.end()) summary[block] = *found;
  const auto waypoints = json.find("waypoints");
  // Left out here too, so that ReadSummary reports the missing field just as a full read would.
  if (waypoints == json.end()) return summary;
  std::string flags;
  // Fewer than two waypoints leave the flags empty, and the authored value is then copied below
  // for ReadSummary to refuse. Three waypoints with only the second a checkpoint give "010".
  if (waypoints->is_array() && waypoints->size() >= 2)
    for (const nlohmann::json& point : *waypoints) {
      const auto flag = point.is_object() ? point.find("checkpoint") : point.end();
      // An object without the flag is well formed and counts as '0'; a non-object, or a flag that
      // is not a boolean, sends the whole array through as authored.
      if (!point.is_object() || (flag != point.end() && !flag->is_boolean())) {
        summary["waypoints"] = *waypoints;
        return summary;
      }
      flags += flag != point.end() && flag->get<bool>() ? '1' : '0';
    }
  if (flags.empty()) summary["waypoints"] = *waypoints;
  else summary["checkpoints"] = std::move(flags);
  return summary;
}

// The summary of a level file's text, from the cache when this text was summarised before.
std::optional<nlohmann::json> Summary(const std::string& text) {
  // There may be no current cache; the text is then parsed and summarised on each call. Text that
  // does not parse is not added, so it is parsed again next time.
  LevelSummaryCache* cache = LevelSummaryCache::Current();
  if (cache)
    if (std::optional<nlohmann::json> cached = cache->Find(text)) return cached;
  std::optional<nlohmann::json> json = Json::Parse(text);
  if (!json) return std::nullopt;
  nlohmann::json summary = Summarised(*json);
  if (cache) cache->Add(text, summary);
  return summary;
}
// The value of the level file's text, from the cache when this text was parsed before.
std::optional<nlohmann::json> Document(const std::string& text) {
  // Holds the whole parsed value, unlike Summary, because a course needs the terrain, props and
  // positions as well.
  LevelSummaryCache* cache = LevelSummaryCache::Current();
  if (cache)
    if (std::optional<nlohmann::json> cached = cache->FindDocument(text)) return cached;
  std::optional<nlohmann::json> json = Json::Parse(text);
  if (json && cache) cache->AddDocument(text, *json);
  return json;
}

// A course's layout kept to the bit: the start's height, each waypoint's, then per scenery item
// its kind, position, size and yaw.
constexpr size_t kItemFloats = 8;
constexpr size_t kSpotChecks = 4;  // points measured again of each kind

// The order here must match what Unlaid reads back. A level with 10 waypoints and 3 scenery items
// gives 1 + 10 + 3 * 8 = 35 floats.
std::vector<float> Laid(const LevelFile& level) {
  std::vector<float> kept;
  kept.reserve(1 + level.waypoints.size() + level.scenery.size() * kItemFloats);
  kept.push_back(level.startPosition.y);
  for (const WaypointSettings& w : level.waypoints) kept.push_back(w.position.y);
  for (const SceneryItem& item : level.scenery)
    kept.insert(kept.end(), {static_cast<float>(static_cast<int>(item.kind)), item.position.x, item.position.y,
                             item.position.z, item.size.x, item.size.y, item.size.z, item.yaw});
  return kept;
}

// Lays `level` out as kept; false, `level` unchanged, when the layout does not fit it.
bool Unlaid(const std::vector<float>& kept, LevelFile& level) {
  // With 10 waypoints the first 11 floats are heights, so of 35 floats 24 are left, which is 3
  // items. A remainder that is no multiple of 8 means the layout belongs to another shape of
  // level.
  const size_t heights = 1 + level.waypoints.size();
  if (kept.size() < heights || (kept.size() - heights) % kItemFloats != 0) return false;
  std::vector<SceneryItem> scenery((kept.size() - heights) / kItemFloats);
  for (size_t k = 0; k < scenery.size(); ++k) {
    const float* f = kept.data() + heights + k * kItemFloats;
    // The range test is written negated so that NaN fails it too, and it comes before the cast to
    // int. The floor test turns away fractions such as 1.5. Bridge is the upper bound, so a kind
    // numbered after it would make every layout that uses it be refused.
    if (!(f[0] >= 0 && f[0] <= static_cast<float>(SceneryItem::Kind::Bridge)) || f[0] != std::floor(f[0])) return false;
    scenery[k] = {static_cast<SceneryItem::Kind>(static_cast<int>(f[0])), {f[1], f[2], f[3]}, {f[4], f[5], f[6]}, f[7]};
  }
  // A layout kept by a build that measures the ground differently is not this build's: a spread
  // of the points on the ground, measured afresh, must match it to the bit.
  std::vector<size_t> settled;  // of the heights kept: 0 the start, 1 + k waypoint k
  // Only heights still NaN come from the ground; an authored height says nothing about how the
  // ground is measured. So the level must arrive here with its fields read but its points not yet
  // settled.
  if (std::isnan(level.startPosition.y)) settled.push_back(0);
  for (size_t k = 0; k < level.waypoints.size(); ++k)
    if (std::isnan(level.waypoints[k].position.y)) settled.push_back(1 + k);
  // The step spreads the checks over the course: 40 points give a step of 10 and 4 checks, 10
  // points a step of 2 and 5 checks. With fewer than 4 the division gives 0, and the maximum with
  // 1 keeps the loop moving.
  for (size_t n = 0; n < settled.size(); n += std::max<size_t>(1, settled.size() / kSpotChecks)) {
    const size_t i = settled[n];
    const Vector3 p = i == 0 ? level.startPosition : level.waypoints[i - 1].position;
    if (!SameBits(level.terrain.HeightAt(p.x, p.z) + kAboveGround, kept[i])) return false;
  }
  size_t grounded = 0;
  // The first four trees and rocks are compared with the bare ground height, without kAboveGround.
  // Fences and bridges are passed over and do not use up a check.
  for (const SceneryItem& item : scenery)
    if ((item.kind == SceneryItem::Kind::Tree || item.kind == SceneryItem::Kind::Rock) && grounded++ < kSpotChecks &&
        !SameBits(level.terrain.HeightAt(item.position.x, item.position.z), item.position.y))
      return false;
  // Nothing is written to the level before this point, so each refusal above leaves the NaN
  // heights in place for LayOut to fill.
  level.startPosition.y = kept[0];
  for (size_t k = 0; k < level.waypoints.size(); ++k) level.waypoints[k].position.y = kept[1 + k];
  level.scenery = std::move(scenery);
  return true;
}

}  // namespace

std::filesystem::path LevelFile::Directory() { return Resources::AssetsDirectory() / "levels"; }

std::vector<std::string> LevelFile::Available() {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(Directory(), ec))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  // Directory order is unspecified, so sorting gives callers the same order each time.
  std::sort(names.begin(), names.end());
  return names;
}

std::optional<LevelFile> LevelFile::Load(std::string_view name, std::string& error, Extent extent) {
  // Names are plain words: a course name must not reach outside the levels folder.
  if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") !=
                          std::string_view::npos) {
    error = "unknown course '" + std::string(name) + "'";
    return std::nullopt;
  }
  const std::filesystem::path file = Directory() / (std::string(name) + ".json");
  std::string readError;
  const std::optional<std::string> text = FileIO::Read(file, &readError);
  if (!text) {
    // Whether the file is there is asked only of one that cannot be read: a start reads a dozen.
    error = std::filesystem::exists(file) ? readError : "unknown course '" + std::string(name) + "'";
    return std::nullopt;
  }
  // Each way yields nothing for text that is not JSON, so the one check below serves them all.
  std::optional<nlohmann::json> json = extent == Extent::Summary ? Summary(*text)
                                       : extent == Extent::Course ? Document(*text)
                                                                  : Json::Parse(*text);
  if (!json) {
    error = file.string() + ": not valid JSON";
    return std::nullopt;
  }
  if (extent == Extent::Summary) {
    std::vector<std::string> problems;
    LevelFile level;
    // Moved in before reading, because ReadSummary's reader refers to level.source and not to the
    // local value.
    level.source = std::move(*json);
    ReadSummary(level, file.string(), problems);
    return Checked(std::move(level), problems, error);
  }
  if (extent == Extent::Course) {
    // Laid out as the last start kept it when this text was laid out before: the fields are
    // still read and checked, only the ground under them is not measured again.
    std::vector<std::string> problems;
    LevelFile level;
    level.source = std::move(*json);
    // Fields stops before any height is measured, which leaves the NaN marks that Unlaid needs to
    // pick its spot checks.
    ReadSource(level, file.string(), problems, Extent::Fields);
    // A level with problems is neither laid out nor cached; Checked refuses it below.
    if (problems.empty()) {
      LevelSummaryCache* cache = LevelSummaryCache::Current();
      std::optional<std::vector<float>> kept = cache ? cache->FindLayout(*text) : std::nullopt;
      // A layout that is absent, misfitting or out of step with the ground leads to a fresh one,
      // which is then kept for this text.
      if (!kept || !Unlaid(*kept, level)) {
        LayOut(level);
        if (cache) cache->AddLayout(*text, Laid(level));
      }
    }
    return Checked(std::move(level), problems, error);
  }
  return Parse(std::move(*json), file.string(), error, extent);
}

// Copies the JSON into the level by way of Read; the overload below moves it and spares that copy.
std::optional<LevelFile> LevelFile::Parse(const nlohmann::json& json, const std::string& file, std::string& error,
                                         Extent extent) {
  std::vector<std::string> problems;
  // The problems go in by reference, so Checked sees what Read added whichever argument is
  // evaluated first.
  return Checked(Read(json, file, problems, extent), problems, error);
}

std::optional<LevelFile> LevelFile::Parse(nlohmann::json&& json, const std::string& file, std::string& error,
                                         Extent extent) {
  std::vector<std::string> problems;
  LevelFile level;
  level.source = std::move(json);
  ReadSource(level, file, problems, extent);
  return Checked(std::move(level), problems, error);
}

std::optional<LevelFile> LevelFile::Checked(LevelFile level, const std::vector<std::string>& problems,
                                            std::string& error) {
  // One problem is enough to drop the whole level. On success the error string is left as the
  // caller passed it, so the returned optional is the thing to test.
  if (!problems.empty()) {
    error.clear();
    for (const std::string& line : problems) error += (error.empty() ? "" : "\n") + line;
    return std::nullopt;
  }
  return level;
}

namespace {

// Names match exactly, case included; an unknown one gives nothing, and the caller reports it.
std::optional<TerrainFeature::Kind> FeatureKind(const std::string& name) {
  if (name == "hill") return TerrainFeature::Kind::Hill;
  if (name == "valley") return TerrainFeature::Kind::Valley;
  if (name == "ridge") return TerrainFeature::Kind::Ridge;
  if (name == "river") return TerrainFeature::Kind::River;
  return std::nullopt;
}

void ReadTerrain(JsonFields& terrain, TerrainSettings& t) {
  const std::string kind = terrain.String("kind");
  if (kind == "plane") {
    t.kind = TerrainSettings::Kind::Plane;
  } else if (kind == "heightfield") {
    t.kind = TerrainSettings::Kind::Heightfield;
  } else if (terrain.Has("kind") && terrain.raw()["kind"].is_string()) {
    terrain.Fail("kind", "expected \"plane\" or \"heightfield\"");
  }
  const std::vector<float> size = terrain.Numbers("size", 2, 2);
  if (size.size() == 2) {
    t.size = {size[0], size[1]};
    // Numbers accepts negatives down to -100 km, so the lower bound needs its own test.
    if (size[0] < 4 || size[1] < 4) terrain.Fail("size", "must be at least 4 m each way");
  }
  if (terrain.Has("centre")) {
    const std::vector<float> centre = terrain.Numbers("centre", 2, 2);
    if (centre.size() == 2) t.centre = {centre[0], centre[1]};
  }
  // At least 2, because the ground's cell size is its length divided by resolution - 1. The upper
  // end matches the 1025 by 1025 heights GroundCache allows for.
  t.resolution = terrain.Integer("resolution", 129, 2, 1025);
  t.hillAmplitude = terrain.Number("hillAmplitude", 0.0f, 0, 50);
  t.hillWavelength = terrain.Number("hillWavelength", 60.0f, 1, 10000);
  t.friction = terrain.Number("friction", 1.0f, 0, 10);
  t.seed = terrain.Integer("seed", 0, 0, 1000000000);
  t.trackWidth = terrain.Number("trackWidth", 0.0f, 0, 100);
  if (terrain.Has("profile")) {
    const nlohmann::json& profile = terrain.raw()["profile"];
    bool good = profile.is_array();
    if (good)
      for (const auto& point : profile) {
        if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number() ||
            !WithinCourse(point[0].get<double>()) || !WithinCourse(point[1].get<double>())) {
          good = false;
          break;
        }
        t.profile.push_back({point[0].get<float>(), point[1].get<float>()});
      }
    if (good)
      for (size_t i = 1; i < t.profile.size(); ++i)
        if (t.profile[i].x <= t.profile[i - 1].x) good = false;
    if (!good) terrain.Fail("profile", "expected [z, height] pairs of metres within 100 km, with z increasing");
  }
  for (JsonFields& f : terrain.Objects("features", false)) {
    TerrainFeature feature;
    const std::string type = f.String("type");
    // After an unknown type the feature keeps its default kind and the other fields are still
    // read, so their problems show up in the same pass.
    if (auto k = FeatureKind(type)) feature.kind = *k;
    else if (f.Has("type") && f.raw()["type"].is_string()) f.Fail("type", "expected hill, valley, ridge or river, not '" + type + "'");
    // Hills and valleys are placed by one point, "at"; ridges and rivers run between "from" and
    // "to". The type therefore has to be read first.
    const std::vector<float> from = f.Numbers(feature.kind == TerrainFeature::Kind::Hill ||
                                                      feature.kind == TerrainFeature::Kind::Valley
                                                  ? "at"
                                                  : "from",
                                              2, 2);
    if (from.size() == 2) feature.from = {from[0], from[1]};
    if (feature.kind == TerrainFeature::Kind::Ridge || feature.kind == TerrainFeature::Kind::River) {
      const std::vector<float> to = f.Numbers("to", 2, 2);
      if (to.size() == 2) feature.to = {to[0], to[1]};
    } else {
      // A one-point feature gets both ends at the same place, so neither is left unset.
      feature.to = feature.from;
    }
    feature.width = f.Number("width", std::nullopt, 1, 10000);
    feature.height = f.Number("height", std::nullopt, 0, 500);
    terrain.Absorb(f);
    t.features.push_back(feature);
  }
}

void ReadScenery(JsonFields& scenery, ScenerySettings& s) {
  // Seed, clearance and fence angle fall back to what the settings already hold; trees, rocks and
  // fences have to be asked for.
  s.seed = scenery.Integer("seed", s.seed, 0, 1000000000);
  s.trees = scenery.Integer("trees", 0, 0, 2000);
  s.rocks = scenery.Integer("rocks", 0, 0, 2000);
  s.clearance = scenery.Number("clearance", s.clearance, 0, 1000);
  s.fences = scenery.Bool("fences", false);
  s.fenceTurnDegrees = scenery.Number("fenceTurnDegrees", s.fenceTurnDegrees, 1, 180);
}

}  // namespace

LevelFile LevelFile::Read(const nlohmann::json& json, const std::string& file, std::vector<std::string>& problems,
                          Extent extent) {
  LevelFile level;
  // The level keeps its own copy, so it does not depend on how long the caller's JSON lives.
  level.source = json;
  ReadSource(level, file, problems, extent);
  return level;
}

void LevelFile::ReadSummary(LevelFile& level, const std::string& file, std::vector<std::string>& problems) {
  JsonFields root(level.source, file);
  level.file = file;
  level.name = root.String("name");
  // A string here is the short form made by Summarised, one character per waypoint. Otherwise the
  // authored array is read, mainly to name its problems.
  if (const auto flags = level.source.find("checkpoints"); flags != level.source.end() && flags->is_string()) {
    for (const char flag : flags->get_ref<const std::string&>()) {
      // Only the checkpoint flag is filled in; position and yaw keep their defaults, so path
      // lengths and headings mean nothing on a summary.
      WaypointSettings w;
      w.checkpoint = flag == '1';
      level.waypoints.push_back(w);
    }
  } else {
    for (JsonFields& point : root.Objects("waypoints", true, 2)) {
      WaypointSettings w;
      w.checkpoint = point.Bool("checkpoint", false);
      root.Absorb(point);
      level.waypoints.push_back(w);
    }
  }
  for (const std::string& line : root.errors()) problems.push_back(line);
}

// Expects level.source to be filled already, and appends to the problems without clearing them.
void LevelFile::ReadSource(LevelFile& level, const std::string& file, std::vector<std::string>& problems,
                           Extent extent) {
  JsonFields root(level.source, file);
  level.file = file;
  level.name = root.String("name");
  level.description = root.String("description", std::string());
  level.circular = root.Bool("circular", false);

  if (auto terrain = root.Object("terrain", true)) {
    ReadTerrain(*terrain, level.terrain);
    root.Absorb(*terrain);
  }

  for (JsonFields& prop : root.Objects("props", false)) {
    PropSettings p;
    p.name = prop.String("name", std::string("Prop"));
    p.position = prop.Vector("position");
    p.size = prop.Vector("size");
    p.rotation = prop.Vector("rotation", Vector3::zero);
    p.ground = prop.Bool("ground", true);
    // A size that failed to read comes back as zero, so this test waits for ok() to avoid a
    // second, misleading line about it.
    if (prop.ok() && (p.size.x <= 0 || p.size.y <= 0 || p.size.z <= 0)) prop.Fail("size", "must be positive");
    root.Absorb(prop);
    level.props.push_back(p);
  }

  if (auto start = root.Object("start", true)) {
    // Both [x, y, z] and [x, z] are accepted; the short form leaves y as NaN until SettlePoints
    // runs. Waypoints are read the same way.
    level.startPosition = start->Vector("position", std::nullopt, true);
    level.startYaw = start->Number("yaw", 0.0f, -360, 360);
    root.Absorb(*start);
  }

  for (JsonFields& point : root.Objects("waypoints", true, 2)) {
    WaypointSettings w;
    w.position = point.Vector("position", std::nullopt, true);
    w.input = point.Number("input", 1.0f, -1, 1);
    w.brake = point.Bool("brake", false);
    w.checkpoint = point.Bool("checkpoint", false);
    // Set only when authored, because an empty yaw tells WaypointYaw to work the heading out from
    // the neighbouring waypoints.
    if (point.Has("yaw")) w.yaw = point.Number("yaw", 0.0f, -360, 360);
    root.Absorb(point);
    level.waypoints.push_back(w);
  }

  if (auto scenery = root.Object("scenery", false)) {
    ReadScenery(*scenery, level.scenerySettings);
    root.Absorb(*scenery);
  }

  for (const std::string& line : root.errors()) problems.push_back(line);
  // The ground is smoothed along the track, so the track is known before any height is asked.
  for (const WaypointSettings& w : level.waypoints) level.terrain.track.push_back({w.position.x, w.position.z});
  if (extent == Extent::Fields) return;
  // With problems found, the points still get their heights but no scenery is generated.
  if (root.ok()) LayOut(level);
  else SettlePoints(level);
}

// Needs the terrain's track filled in first, since the heights depend on it. Heights that were
// authored stay as they are, even when they lie below the ground.
void LevelFile::SettlePoints(LevelFile& level) {
  // Points authored as [x, z] sit just above the ground.
  auto settle = [&](Vector3& p) {
    if (std::isnan(p.y)) p.y = level.terrain.HeightAt(p.x, p.z) + kAboveGround;
  };
  settle(level.startPosition);
  for (WaypointSettings& w : level.waypoints) settle(w.position);
}

void LevelFile::LayOut(LevelFile& level) {
  // Settled first, so that the scenery is generated from a level whose points all have their final
  // heights.
  SettlePoints(level);
  level.scenery = GenerateScenery(level);
}

// Sums the legs between neighbouring waypoints: from 2 to 5 that is 2-3, 3-4 and 4-5. A negative
// first counts as 0, a last beyond the end stops at the final waypoint, and an empty range gives
// 0. The closing leg of a circular course is not included.
float LevelFile::PathLength(int first, int last) const {
  float metres = 0;
  for (int i = std::max(first, 0) + 1; i <= last && i < static_cast<int>(waypoints.size()); ++i)
    metres += Vector3::Distance(waypoints[static_cast<size_t>(i - 1)].position, waypoints[static_cast<size_t>(i)].position);
  return metres;
}

float LevelFile::PathClimb(int first, int last) const {
  float metres = 0;
  // Descents add nothing instead of cancelling climbs: heights 1, 3, 2, 4 give 2 + 0 + 2 = 4
  // metres.
  for (int i = std::max(first, 0) + 1; i <= last && i < static_cast<int>(waypoints.size()); ++i)
    metres += std::max(0.0f, waypoints[static_cast<size_t>(i)].position.y - waypoints[static_cast<size_t>(i - 1)].position.y);
  return metres;
}

// An authored yaw wins; otherwise the waypoint faces the next one. Yaw is measured from +z towards
// +x, so a next waypoint straight along +x gives 90 degrees. An index beyond the end gives 0.
float LevelFile::WaypointYaw(size_t index) const {
  if (index >= waypoints.size()) return 0;
  if (waypoints[index].yaw) return *waypoints[index].yaw;
  size_t next = index + 1;
  if (next >= waypoints.size()) {
    // The last waypoint of an open course has nothing ahead, so it keeps the direction of the leg
    // leading to it. A lone waypoint has no such leg and takes the start's yaw.
    if (!circular) {
      if (index == 0) return startYaw;
      const Vector3 d = waypoints[index].position - waypoints[index - 1].position;
      return Mathf::Atan2(d.x, d.z) * Mathf::Rad2Deg;
    }
    // On a circular course the last waypoint faces the first one.
    next = 0;
  }
  const Vector3 d = waypoints[next].position - waypoints[index].position;
  return Mathf::Atan2(d.x, d.z) * Mathf::Rad2Deg;
}

}  // namespace mtb
