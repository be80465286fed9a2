/*
 * Turns level data into what the player sees: a ground mesh, a track ribbon and tree positions.
 * The ribbon and the trees both start from the same smoothed path, so trees keep clear of the
 * track as it is drawn, not of the raw waypoints. Heights come from the terrain settings, which
 * makes ribbon and trees follow the ground. The mesh and spot builders need only the level data,
 * while the last step places their results under the ground object and does nothing when no scene
 * is drawn.
 */
#include "content/visuals/CourseVisuals.h"

#include <algorithm>
#include <cmath>

#include "content/bike/Shapes.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace mtb {
namespace {

// The weight is clamped, so callers may pass values outside 0…1 to get a plain band: -0.5 gives
// pure `a`, 1.3 gives pure `b`. Alpha is always 1.
Color Mix(const Color& a, const Color& b, float t) {
  t = Mathf::Clamp01(t);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

// Catmull-Rom through the waypoints, a point every metre or so.
std::vector<Vector3> SmoothPath(const LevelFile& level) {
  std::vector<Vector3> points;
  const auto& w = level.waypoints;
  if (w.size() < 2) return points;
  const size_t n = w.size();
  // A circular course has one more segment, from the last waypoint back to the first: 5 waypoints
  // give 5 segments, an open course 4.
  const size_t segments = level.circular ? n : n - 1;
  // The riders line up on a grid behind the start line: the track runs back past the start and
  // the grid (30 m) to the first waypoint.
  if (!level.circular) {
    const Vector3 start = level.startPosition, first = w[0].position;
    Vector3 ahead = first - start;
    ahead.y = 0;
    // With the first waypoint within a metre of the start in plan, the direction between them
    // means little, so the start yaw decides.
    ahead = ahead.sqrMagnitude() > 1 ? ahead.normalized() : Quaternion::Euler(0, level.startYaw, 0) * Vector3::forward;
    const Vector3 back = start - ahead * 30.0f;
    // About one point per metre: a start 10 m before the first waypoint on flat ground gives 40
    // points. The waypoint itself is left out because the first spline segment begins with it. A
    // lead of 0 skips the loop and so the division.
    const int lead = static_cast<int>(Vector3::Distance(back, first));
    for (int k = 0; k < lead; ++k) points.push_back(Vector3::Lerp(back, first, static_cast<float>(k) / static_cast<float>(lead)));
  }
  // Lets the spline ask for neighbours beyond the ends. With 5 waypoints, index -1 becomes 4 on a
  // circular course and 0 on an open one. The second modulo is needed because C++ keeps the sign:
  // -1 % 5 is -1.
  auto at = [&](long i) {
    if (level.circular) return w[static_cast<size_t>((i % static_cast<long>(n) + static_cast<long>(n)) % static_cast<long>(n))].position;
    return w[static_cast<size_t>(std::clamp(i, 0L, static_cast<long>(n) - 1))].position;
  };
  for (size_t s = 0; s < segments; ++s) {
    const long i = static_cast<long>(s);
    const Vector3 p0 = at(i - 1), p1 = at(i), p2 = at(i + 1), p3 = at(i + 2);
    // At least two steps, so waypoints lying close together still produce points. t stops short of
    // 1, as the next segment starts with that same point.
    const int steps = std::max(2, static_cast<int>(Vector3::Distance(p1, p2)));
    for (int k = 0; k < steps; ++k) {
      const float t = static_cast<float>(k) / static_cast<float>(steps), t2 = t * t, t3 = t2 * t;
      // At t = 0 this is exactly p1 and at t = 1 exactly p2, so the curve passes through the
      // waypoints and the segments join.
      points.push_back((p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                        (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
                       0.5f);
    }
  }
  // The loop leaves out the final end point; a circular path closes on its first waypoint.
  points.push_back(level.circular ? at(0) : at(static_cast<long>(n) - 1));
  return points;
}

// Shortest distance in plan, heights ignored, from a spot to any segment of the path. The
// projection is clamped to the segment's ends, and a segment of no length counts as its start
// point. Fewer than two points give 1e9, meaning no track nearby.
float DistanceToPath(const std::vector<Vector3>& path, float x, float z) {
  float best = 1e9f;
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const Vector2 a{path[i].x, path[i].z}, b{path[i + 1].x, path[i + 1].z}, p{x, z};
    const Vector2 ab = b - a;
    const float len = Vector2::Dot(ab, ab);
    const float t = len > 0 ? Mathf::Clamp01(Vector2::Dot(p - a, ab) / len) : 0.0f;
    best = std::min(best, (a + ab * t - p).magnitude());
  }
  return best;
}

void AddRenderer(GameObject* object, Mesh* mesh, const Color& color, bool castShadows) {
  object->AddComponent<MeshFilter>()->SetMesh(mesh);
  Material* material = Material::Create(object->name());
  material->SetColor(color);
  auto* renderer = object->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(material);
  renderer->castShadows = castShadows;
}

}  // namespace

// The grid is fitted to the terrain, so the last row and column land on its far edges. A 300 m
// side at 3 m cells gets 101 samples 3 m apart; a 3000 m side is held to 400 samples about 7.5 m
// apart. The minimum of 2 keeps the spacing from dividing by zero.
Mesh* CourseVisuals::TerrainMesh(const TerrainSettings& t, float cellMetres) {
  Mesh* mesh = Mesh::Create("Terrain");
  const int columns = std::clamp(static_cast<int>(t.size.x / std::max(cellMetres, 0.5f)) + 1, 2, 400);
  const int rows = std::clamp(static_cast<int>(t.size.y / std::max(cellMetres, 0.5f)) + 1, 2, 400);
  const float dx = t.size.x / static_cast<float>(columns - 1), dz = t.size.y / static_cast<float>(rows - 1);
  // Size and centre are 2D: their y is the world z.
  const float originX = t.centre.x - t.size.x / 2, originZ = t.centre.y - t.size.y / 2;
  const Color grass{0.27f, 0.45f, 0.16f}, meadow{0.4f, 0.52f, 0.2f}, dirt{0.5f, 0.42f, 0.3f}, rock{0.52f, 0.5f, 0.47f};
  mesh->vertices.reserve(static_cast<size_t>(columns * rows));
  for (int z = 0; z < rows; ++z)
    for (int x = 0; x < columns; ++x) {
      const float wx = originX + static_cast<float>(x) * dx, wz = originZ + static_cast<float>(z) * dz;
      const float h = t.HeightAt(wx, wz);
      mesh->vertices.push_back({wx - originX, h, wz - originZ});
      // Normal from the heights around, a metre away.
      const float hx = t.HeightAt(wx + 1, wz) - t.HeightAt(wx - 1, wz);
      const float hz = t.HeightAt(wx, wz + 1) - t.HeightAt(wx, wz - 1);
      // The height differences span 2 m, hence the 2 for y. A slope of 45 degrees along x gives
      // (-2, 2, 0), so y is about 0.71 once normalized.
      const Vector3 normal = Vector3(-hx, 2.0f, -hz).normalized();
      mesh->normals.push_back(normal);
      mesh->uv.push_back({wx / 10.0f, wz / 10.0f});
      const float patches = Mathf::PerlinNoise(wx / 23.0f + 0.37f, wz / 23.0f + 0.71f);
      const float fine = Mathf::PerlinNoise(wx / 4.1f + 3.3f, wz / 4.1f + 1.9f);
      Color c = Mix(grass, meadow, patches * 1.4f - 0.2f);
      c = Mix(c, dirt, (fine - 0.7f) * 2.0f);
      // Rock comes last so it covers the other colours on steep ground. It begins where normal.y
      // drops below about 0.92 and is complete at 0.75; flat ground gives -0.5, which is no rock.
      c = Mix(c, rock, (1.0f - normal.y) * 6.0f - 0.5f);
      mesh->colors.push_back(c);
    }
  for (int z = 0; z + 1 < rows; ++z)
    for (int x = 0; x + 1 < columns; ++x) {
      const int a = z * columns + x, b = a + 1, c = a + columns, d = c + 1;
      // Both triangles share the diagonal a-d and wind the same way, so they face the same side.
      for (int i : {a, c, d, a, d, b}) mesh->triangles.push_back(i);
    }
  mesh->RecalculateBounds();
  return mesh;
}

// Lays four vertices across the track at each path point and joins neighbouring rows with three
// strips. A level with fewer than two waypoints returns an empty mesh.
Mesh* CourseVisuals::TrackRibbon(const LevelFile& level, float width) {
  Mesh* mesh = Mesh::Create("Track");
  const std::vector<Vector3> path = SmoothPath(level);
  if (path.size() < 2) return mesh;
  const Color dirt{0.55f, 0.43f, 0.3f}, edge{0.47f, 0.4f, 0.27f};
  float along = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    // The direction runs from the previous point to the next, which turns the ribbon evenly
    // through bends; the two ends use their single neighbour.
    const Vector3 ahead = path[std::min(i + 1, path.size() - 1)] - path[i == 0 ? 0 : i - 1];
    Vector3 side = Vector3::Cross(Vector3::up, Vector3(ahead.x, 0, ahead.z)).normalized();
    // Neighbours that coincide in plan give no direction, so a fixed side keeps the row from
    // collapsing to a point.
    if (side.sqrMagnitude() < 0.5f) side = Vector3::right;
    if (i > 0) along += Vector3::Distance(path[i], path[i - 1]);
    // Outer strips a little darker: the worn line is in the middle.
    const float offsets[] = {-0.5f, -0.3f, 0.3f, 0.5f};
    for (float f : offsets) {
      Vector3 p = path[i] + side * (f * width);
      // Each vertex takes its own ground height, so the ribbon tilts with the slope. The 4 cm keep
      // it from lying in the same plane as the ground.
      p.y = level.terrain.HeightAt(p.x, p.z) + 0.04f;
      mesh->vertices.push_back(p);
      mesh->normals.push_back(Vector3::up);
      // Length is counted in track widths, so the texture keeps its proportions: 9 m along a 4.5 m
      // track is v = 2.
      mesh->uv.push_back({f + 0.5f, along / width});
      const float wear = Mathf::PerlinNoise(p.x / 3.0f + 7.1f, p.z / 3.0f + 2.3f) * 0.12f;
      const Color c = std::fabs(f) > 0.4f ? edge : dirt;
      mesh->colors.push_back({c.r - wear, c.g - wear, c.b - wear, 1.0f});
    }
  }
  for (size_t i = 0; i + 1 < path.size(); ++i)
    for (int strip = 0; strip < 3; ++strip) {
      // Point i owns vertices 4i to 4i + 3; c and d are the same two places in the next row.
      const int a = static_cast<int>(i * 4) + strip, b = a + 1, c = a + 4, d = c + 1;
      for (int k : {a, c, d, a, d, b}) mesh->triangles.push_back(k);
    }
  mesh->RecalculateBounds();
  return mesh;
}

// Draws random spots and keeps the suitable ones, with at most 8 tries per wanted tree. A request
// for 240 stops after 1920 tries, so the result can be shorter than `count`.
std::vector<Vector3> CourseVisuals::TreeSpots(const LevelFile& level, int count, float clear) {
  std::vector<Vector3> spots;
  const std::vector<Vector3> path = SmoothPath(level);
  const TerrainSettings& t = level.terrain;
  // The seed is a hash of the level's name and the generator is local, so no other use of random
  // numbers can move the trees.
  uint32_t state = 2166136261u;
  for (char c : level.name) state = (state ^ static_cast<uint8_t>(c)) * 16777619u;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state % 100000u) / 100000.0f;
  };
  for (int attempt = 0; attempt < count * 8 && static_cast<int>(spots.size()) < count; ++attempt) {
    // The 0.96 leaves 2 % free at each edge: 10 m on a 500 m side.
    const float x = t.centre.x + (next() - 0.5f) * t.size.x * 0.96f;
    const float z = t.centre.y + (next() - 0.5f) * t.size.y * 0.96f;
    // The chance of keeping a spot is 30 / (distance + 20): certain up to 10 m, one half at 40 m,
    // one fifth at 130 m.
    const float distance = path.empty() ? 1e9f : DistanceToPath(path, x, z);
    // Thicker close to the track, where the rider sees them, thinning out further away.
    if (distance < clear || next() > 30.0f / (distance + 20.0f)) continue;
    spots.push_back({x, t.HeightAt(x, z), z});
  }
  return spots;
}

void CourseVisuals::Add(GameObject* ground, const LevelFile& level) {
  if (!ground || !RenderSystem::IsDrawing()) return;
  GameObject* terrain = GameObject::Create("TerrainMesh", ground->transform());
  terrain->transform()->SetLocalPosition(Vector3::zero);
  AddRenderer(terrain, TerrainMesh(level.terrain), Color::white, false);
  GameObject* track = GameObject::Create("TrackRibbon", ground->transform());
  // Ribbon vertices are world positions, so this object sits at the world origin, unlike the
  // terrain mesh, which is local to the ground.
  track->transform()->SetPosition(Vector3::zero);
  AddRenderer(track, TrackRibbon(level), Color::white, false);

  // Every tree shares two meshes, so they are drawn instanced.
  Mesh* trunk = Mesh::CreateCylinder(0.18f, 2.0f, 8);
  Mesh* crown = Mesh::CreateCapsule(1.3f, 4.2f, 10);
  Material* bark = Material::Create("Bark");
  bark->SetColor({0.36f, 0.26f, 0.17f});
  Material* leaves = Material::Create("Leaves");
  leaves->SetColor({0.2f, 0.4f, 0.16f});
  GameObject* trees = GameObject::Create("Trees", ground->transform());
  for (const Vector3& spot : TreeSpots(level, 240)) {
    GameObject* tree = GameObject::Create("Tree", trees->transform());
    tree->transform()->SetPosition(spot);
    // Size comes from the position, so a tree keeps it in every build; a noise value of 0.5 gives
    // 1.05.
    const float scale = 0.8f + 0.5f * Mathf::PerlinNoise(spot.x * 0.7f, spot.z * 0.7f);
    tree->transform()->SetLocalScale({scale, scale, scale});
    GameObject* stem = GameObject::Create("Trunk", tree->transform());
    stem->transform()->SetLocalPosition({0, 1.0f, 0});
    stem->AddComponent<MeshFilter>()->SetMesh(trunk);
    stem->AddComponent<MeshRenderer>()->SetSharedMaterial(bark);
    GameObject* top = GameObject::Create("Crown", tree->transform());
    // Local offsets grow with the tree: at scale 1.2 the crown sits 4.32 m up.
    top->transform()->SetLocalPosition({0, 3.6f, 0});
    top->AddComponent<MeshFilter>()->SetMesh(crown);
    top->AddComponent<MeshRenderer>()->SetSharedMaterial(leaves);
  }
}

}  // namespace mtb
