#include "content/levels/CourseBuilder.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "content/bike/Shapes.h"
#include "content/levels/GroundCache.h"
#include "content/visuals/CourseVisuals.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "race/Waypoint.h"
#include "race/WaypointContainer.h"

namespace mtb {
namespace {

// The ground as the physics holds it: its height samples and the range of heights the boundary
// walls must cover.
struct GroundHeights {
  HeightField field;
  float low = 0, high = 0;  // metres
};

constexpr int kBoundarySamples = 64;  // per side of the ground

// The lowest and highest ground over a grid of samples across the whole course.
void MeasureRange(const TerrainSettings& t, GroundHeights& ground) {
  float low = t.HeightAt(t.centre.x, t.centre.y), high = low;
  for (int i = 0; i <= kBoundarySamples; ++i)
    for (int j = 0; j <= kBoundarySamples; ++j) {
      const float h = t.HeightAt(t.centre.x + t.size.x * (static_cast<float>(i) / kBoundarySamples - 0.5f),
                                 t.centre.y + t.size.y * (static_cast<float>(j) / kBoundarySamples - 0.5f));
      low = std::min(low, h);
      high = std::max(high, h);
    }
  ground.low = low;
  ground.high = high;
}

// A file with the right key holds these heights, unless the way heights are worked out changed
// since it was written: a spread of samples worked out afresh must match it to the bit.
bool MatchesTerrain(const TerrainSettings& t, const HeightField& field, const std::vector<float>& heights) {
  constexpr int kChecks = 7;  // per side
  for (int i = 0; i < kChecks; ++i)
    for (int j = 0; j < kChecks; ++j) {
      const int x = (field.columns - 1) * i / (kChecks - 1), z = (field.rows - 1) * j / (kChecks - 1);
      const float made = t.HeightAt(t.centre.x - t.size.x / 2 + static_cast<float>(x) * field.cellSizeX,
                                    t.centre.y - t.size.y / 2 + static_cast<float>(z) * field.cellSizeZ);
      const float kept = heights[static_cast<size_t>(z) * static_cast<size_t>(field.columns) + static_cast<size_t>(x)];
      if (std::memcmp(&made, &kept, sizeof made) != 0) return false;
    }
  return true;
}

// Working out the heights is most of what building a course costs, so the heights of a ground
// built before come from the data directory's cache.
GroundHeights MakeGround(const TerrainSettings& t) {
  // The height field starts at the ground's origin and runs along +x and +z.
  const Vector2 origin(t.centre.x - t.size.x / 2, t.centre.y - t.size.y / 2);
  // A plane is a flat height field too: rays against a height field are exact, where rays against a
  // box kilometres long lose precision and would let the wheels drop through now and then.
  const int resolution = t.kind == TerrainSettings::Kind::Plane ? 17 : t.resolution;
  GroundHeights ground;
  HeightField& field = ground.field;
  field.columns = field.rows = resolution;
  field.cellSizeX = t.size.x / static_cast<float>(resolution - 1);
  field.cellSizeZ = t.size.y / static_cast<float>(resolution - 1);
  if (t.kind == TerrainSettings::Kind::Plane) {  // flat: nothing worth keeping
    field.heights = t.HeightGrid(origin, field.columns, field.rows, field.cellSizeX, field.cellSizeZ);
    MeasureRange(t, ground);
    return ground;
  }
  // Kept as the grid, then the range.
  const size_t count = static_cast<size_t>(field.columns) * static_cast<size_t>(field.rows);
  const GroundCache::Key key = GroundCache::Key::Of(t, field, kBoundarySamples);
  if (std::optional<std::vector<float>> kept = GroundCache::Read(key);
      kept && kept->size() == count + 2 && MatchesTerrain(t, field, *kept)) {
    ground.low = (*kept)[count];
    ground.high = (*kept)[count + 1];
    kept->resize(count);
    field.heights = std::move(*kept);
    return ground;
  }
  field.heights = t.HeightGrid(origin, field.columns, field.rows, field.cellSizeX, field.cellSizeZ);
  MeasureRange(t, ground);
  std::vector<float> kept = field.heights;
  kept.push_back(ground.low);
  kept.push_back(ground.high);
  GroundCache::Write(key, kept);
  return ground;
}

GameObject* BuildGround(const TerrainSettings& t, HeightField field) {
  GameObject* ground = GameObject::Create("Ground");
  ground->SetTag("Ground");
  PhysicMaterial material;
  material.name = "Dirt";
  material.dynamicFriction = material.staticFriction = t.friction;
  ground->transform()->SetPosition(Vector3(t.centre.x - t.size.x / 2, 0, t.centre.y - t.size.y / 2));
  auto* terrain = ground->AddComponent<TerrainCollider>();
  terrain->SetHeightField(std::move(field));
  terrain->SetSharedMaterial(material);
  return ground;
}

// Scenery stands on the ground; a tree's crown is out of a rider's reach, so only its trunk collides.
void BuildScenery(const std::vector<SceneryItem>& items, Transform* parent) {
  for (const SceneryItem& item : items) {
    const Quaternion yaw = Quaternion::Euler(0, item.yaw, 0);
    switch (item.kind) {
      case SceneryItem::Kind::Tree: {
        GameObject* tree = GameObject::Create("Tree", parent);
        tree->transform()->SetPositionAndRotation(item.position + Vector3(0, item.size.y / 2, 0), yaw);
        tree->AddComponent<BoxCollider>()->SetSize(item.size);
        Shapes::AddBox(tree, item.size, Color(0.4f, 0.28f, 0.15f));
        GameObject* crown = GameObject::Create("Crown", tree->transform());
        const float crownSize = item.size.y * 0.45f;
        crown->transform()->SetLocalPosition(Vector3(0, item.size.y / 2, 0));
        Shapes::AddBox(crown, Vector3(crownSize, crownSize, crownSize), Color(0.15f, 0.45f, 0.18f));
        break;
      }
      case SceneryItem::Kind::Rock: {
        GameObject* rock = GameObject::Create("Rock", parent);
        // Half sunk, as rocks lie.
        rock->transform()->SetPositionAndRotation(item.position + Vector3(0, item.size.y * 0.25f, 0), yaw);
        rock->AddComponent<BoxCollider>()->SetSize(item.size);
        Shapes::AddBox(rock, item.size, Color(0.5f, 0.5f, 0.52f));
        break;
      }
      case SceneryItem::Kind::Fence: {
        GameObject* fence = GameObject::Create("Fence", parent);
        fence->transform()->SetPositionAndRotation(item.position + Vector3(0, item.size.y / 2, 0), yaw);
        fence->AddComponent<BoxCollider>()->SetSize(item.size);
        Shapes::AddBox(fence, item.size, Color(0.6f, 0.45f, 0.25f));
        break;
      }
      case SceneryItem::Kind::Bridge: {
        // Ridden on: ground, which the computer riders' sensors look past.
        GameObject* deck = GameObject::Create("Bridge", parent);
        deck->SetTag("Ground");
        deck->transform()->SetPositionAndRotation(item.position - Vector3(0, item.size.y / 2, 0), yaw);
        deck->AddComponent<BoxCollider>()->SetSize(item.size);
        Shapes::AddBox(deck, item.size, Color(0.45f, 0.32f, 0.2f));
        break;
      }
    }
  }
}

// Invisible walls just outside the ground's four edges. A rider who strays far from the course (a
// computer rider circling a waypoint it missed, a player riding off) meets a wall, and crashes or
// is turned back by it, instead of riding off the edge of the world and falling for ever.
void BuildBoundary(const TerrainSettings& t, float low, float high, Transform* ground) {
  constexpr float kThickness = 1;  // metres
  constexpr float kAbove = 3;      // metres above the highest ground
  const float bottom = low - 1, top = high + kAbove;
  const float midY = (bottom + top) / 2, height = top - bottom;
  GameObject* boundary = GameObject::Create("Boundary", ground);
  struct Wall {
    Vector3 centre, size;
  };
  const float halfX = t.size.x / 2 + kThickness / 2, halfZ = t.size.y / 2 + kThickness / 2;
  for (const Wall& w : {Wall{{t.centre.x - halfX, midY, t.centre.y}, {kThickness, height, t.size.y + 2 * kThickness}},
                        Wall{{t.centre.x + halfX, midY, t.centre.y}, {kThickness, height, t.size.y + 2 * kThickness}},
                        Wall{{t.centre.x, midY, t.centre.y - halfZ}, {t.size.x, height, kThickness}},
                        Wall{{t.centre.x, midY, t.centre.y + halfZ}, {t.size.x, height, kThickness}}}) {
    GameObject* wall = GameObject::Create("Wall", boundary->transform());
    wall->transform()->SetPosition(w.centre);
    wall->AddComponent<BoxCollider>()->SetSize(w.size);
  }
}

}  // namespace

BuiltCourse BuildCourse(const LevelFile& level) {
  BuiltCourse course;
  GroundHeights heights = MakeGround(level.terrain);
  course.ground = BuildGround(level.terrain, std::move(heights.field));
  BuildBoundary(level.terrain, heights.low, heights.high, course.ground->transform());
  CourseVisuals::Add(course.ground, level);

  for (const PropSettings& p : level.props) {
    GameObject* prop = GameObject::Create(p.name);
    if (p.ground) prop->SetTag("Ground");
    prop->transform()->SetPositionAndRotation(p.position, Quaternion::Euler(p.rotation));
    prop->AddComponent<BoxCollider>()->SetSize(p.size);
    Shapes::AddBox(prop, p.size, p.ground ? Color(0.55f, 0.45f, 0.3f) : Color(0.6f, 0.6f, 0.62f));
  }

  if (!level.scenery.empty()) BuildScenery(level.scenery, GameObject::Create("Scenery")->transform());

  GameObject* path = GameObject::Create("Path");
  path->AddComponent<WaypointContainer>()->isCircularWaypoint = level.circular;
  course.path = path->transform();
  for (size_t i = 0; i < level.waypoints.size(); ++i) {
    const WaypointSettings& s = level.waypoints[i];
    GameObject* point = GameObject::Create("Waypoint " + std::to_string(i), path->transform());
    point->transform()->SetPositionAndRotation(s.position, Quaternion::Euler(0, level.WaypointYaw(i), 0));
    auto* w = point->AddComponent<Waypoint>();
    w->id = static_cast<int>(i);
    w->input = s.input;
    w->brake = s.brake;
    course.waypoints.push_back(w);
  }
  return course;
}

}  // namespace mtb
