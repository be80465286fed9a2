#include "content/levels/Scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>

#include "platform/math/Mathf.h"

namespace mtb {
namespace {

constexpr int kAttemptsPerItem = 40;
constexpr float kEdgeMargin = 5;          // metres kept free along the terrain's edges
constexpr float kStartClearance = 25;     // metres around the start line and the grid behind it
constexpr float kFenceLength = 8;         // metres
constexpr float kFenceHeight = 1.1f;
constexpr float kFenceThickness = 0.2f;
constexpr float kFenceBeyondTrack = 4;    // metres outside the track's edge
constexpr float kDeckThickness = 0.6f;
constexpr float kDeckBeyondRiver = 6;     // metres of deck past each bank

// The engine's own generator drives the race; scenery has a generator of its own so placing
// trees never changes a race. mt19937's sequence is fixed by the standard, so are these numbers.
class SceneryRandom {
 public:
  explicit SceneryRandom(int seed) : engine_(static_cast<std::uint32_t>(seed)) {}
  float Unit() { return static_cast<float>(engine_()) / 4294967296.0f; }  // [0, 1)
  float Range(float low, float high) { return low + (high - low) * Unit(); }

 private:
  std::mt19937 engine_;
};

float Yaw(Vector2 from, Vector2 to) { return Mathf::Atan2(to.x - from.x, to.y - from.y) * Mathf::Rad2Deg; }

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
  const Vector2 ab = b - a;
  const float length2 = ab.x * ab.x + ab.y * ab.y;
  const float t = length2 > 1e-6f ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length2, 0.0f, 1.0f) : 0;
  return Length(p - (a + ab * t));
}

// Where segment a–b crosses segment c–d, if it does.
std::optional<Vector2> Crossing(Vector2 a, Vector2 b, Vector2 c, Vector2 d) {
  const Vector2 r = b - a, s = d - c;
  const float denominator = r.x * s.y - r.y * s.x;
  if (std::abs(denominator) < 1e-6f) return std::nullopt;
  const Vector2 ac = c - a;
  const float t = (ac.x * s.y - ac.y * s.x) / denominator;
  const float u = (ac.x * r.y - ac.y * r.x) / denominator;
  if (t < 0 || t > 1 || u < 0 || u > 1) return std::nullopt;
  return a + r * t;
}

bool InRiver(const TerrainSettings& t, Vector2 p, float margin) {
  for (const TerrainFeature& f : t.features)
    if (f.kind == TerrainFeature::Kind::River && DistanceToSegment(p, f.from, f.to) < f.width / 2 + margin) return true;
  return false;
}

// A free spot for a tree or rock, or nullopt when the ground is too crowded to find one.
std::optional<Vector2> FreeSpot(const LevelFile& level, SceneryRandom& random, const std::vector<SceneryItem>& placed) {
  const TerrainSettings& t = level.terrain;
  const Vector2 start(level.startPosition.x, level.startPosition.z);
  for (int attempt = 0; attempt < kAttemptsPerItem; ++attempt) {
    const Vector2 p(t.centre.x + random.Range(-0.5f, 0.5f) * (t.size.x - 2 * kEdgeMargin),
                    t.centre.y + random.Range(-0.5f, 0.5f) * (t.size.y - 2 * kEdgeMargin));
    const float clearance = level.scenerySettings.clearance;
    if (t.DistanceToTrack(p.x, p.y, clearance) < clearance) continue;
    if (Length(p - start) < kStartClearance || InRiver(t, p, 2)) continue;
    const bool crowded = std::any_of(placed.begin(), placed.end(), [&](const SceneryItem& other) {
      return Length(Vector2(other.position.x, other.position.z) - p) < 3;
    });
    if (!crowded) return p;
  }
  return std::nullopt;
}

Vector3 OnGround(const TerrainSettings& t, Vector2 p) { return {p.x, t.HeightAt(p.x, p.y), p.y}; }

void AddFences(const LevelFile& level, std::vector<SceneryItem>& items) {
  const std::vector<Vector2>& track = level.terrain.track;
  const float halfTrack = std::max(level.terrain.trackWidth, 6.0f) / 2;
  for (size_t i = 1; i + 1 < track.size(); ++i) {
    const Vector2 in = track[i] - track[i - 1], out = track[i + 1] - track[i];
    if (Length(in) < 1e-3f || Length(out) < 1e-3f) continue;
    const float turn = Mathf::DeltaAngle(Yaw(track[i - 1], track[i]), Yaw(track[i], track[i + 1]));
    if (std::abs(turn) < level.scenerySettings.fenceTurnDegrees) continue;
    // The outside of the bend is away from the turn: a right turn (positive yaw) swings riders left.
    const float heading = (Yaw(track[i - 1], track[i]) + turn / 2) * Mathf::Deg2Rad;
    const Vector2 right(std::cos(heading), -std::sin(heading));
    const float side = turn > 0 ? -1.0f : 1.0f;
    const Vector2 at = track[i] + right * (side * (halfTrack + kFenceBeyondTrack));
    items.push_back({SceneryItem::Kind::Fence, OnGround(level.terrain, at), {kFenceThickness, kFenceHeight, kFenceLength},
                     heading * Mathf::Rad2Deg});
  }
}

void AddBridges(const LevelFile& level, std::vector<SceneryItem>& items) {
  const TerrainSettings& t = level.terrain;
  const float deckWidth = std::max(t.trackWidth, 6.0f);
  for (const TerrainFeature& river : t.features) {
    if (river.kind != TerrainFeature::Kind::River) continue;
    for (size_t i = 1; i < t.track.size(); ++i) {
      const std::optional<Vector2> at = Crossing(t.track[i - 1], t.track[i], river.from, river.to);
      if (!at) continue;
      const float yaw = Yaw(t.track[i - 1], t.track[i]);
      const float length = river.width + 2 * kDeckBeyondRiver;
      // The deck's top is flush with the track, so wheels roll on and off without a step.
      const Vector3 deck = OnGround(t, *at);
      items.push_back({SceneryItem::Kind::Bridge, deck, {deckWidth, kDeckThickness, length}, yaw});
      const float rad = yaw * Mathf::Deg2Rad;
      const Vector2 right(std::cos(rad), -std::sin(rad));
      for (float side : {-1.0f, 1.0f}) {
        const Vector2 rail = *at + right * (side * (deckWidth / 2 + kFenceThickness));
        items.push_back({SceneryItem::Kind::Fence, {rail.x, deck.y, rail.y}, {kFenceThickness, kFenceHeight, length}, yaw});
      }
    }
  }
}

}  // namespace

std::vector<SceneryItem> GenerateScenery(const LevelFile& level) {
  std::vector<SceneryItem> items;
  const ScenerySettings& s = level.scenerySettings;
  AddBridges(level, items);
  if (s.fences) AddFences(level, items);
  SceneryRandom random(s.seed);
  for (int k = 0; k < s.trees; ++k)
    if (std::optional<Vector2> p = FreeSpot(level, random, items)) {
      const float height = random.Range(4, 8);
      items.push_back({SceneryItem::Kind::Tree, OnGround(level.terrain, *p), {0.5f, height, 0.5f}, random.Range(0, 360)});
    }
  for (int k = 0; k < s.rocks; ++k)
    if (std::optional<Vector2> p = FreeSpot(level, random, items)) {
      const Vector3 size(random.Range(0.8f, 2.4f), random.Range(0.5f, 1.4f), random.Range(0.8f, 2.4f));
      items.push_back({SceneryItem::Kind::Rock, OnGround(level.terrain, *p), size, random.Range(0, 360)});
    }
  return items;
}

}  // namespace mtb
