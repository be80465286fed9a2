/*
 * Builds triangle meshes for simple shapes, and checks meshes and derives their bounds and
 * normals. Vertices, normals and uv run in parallel, and each three entries of triangles pick the
 * corners of one face, clockwise seen from the front. Flat faces get vertices of their own so that
 * their edges stay hard, while the sphere and capsule share vertices between neighbouring faces to
 * look smooth. The bounds don't follow edits to the vertices: the shape builders end with
 * RecalculateBounds, and other code that changes vertices has to call it too.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/AssetStore.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

namespace mtb {

Mesh* Mesh::Create(std::string name) { return AssetStore::Create<Mesh>(std::move(name)); }

Mesh::Mesh(std::string meshName) : name(std::move(meshName)) {}

// Empties the geometry for refilling; the name stays. The bounds are reset along with the vertices
// they were taken from.
void Mesh::Clear() {
  vertices.clear();
  normals.clear();
  uv.clear();
  triangles.clear();
  colors.clear();
  bounds_ = {};
}

// Logs the first fault found and stops. An empty mesh passes, and the lengths of normals, uv and
// colors are not compared with the vertices.
bool Mesh::IsValid() const {
  if (triangles.size() % 3 != 0) {
    Log::Error("Mesh '" + name + "': " + std::to_string(triangles.size()) + " triangle indices, not a multiple of 3");
    return false;
  }
  for (int index : triangles) {
    if (index < 0 || static_cast<size_t>(index) >= vertices.size()) {
      Log::Error("Mesh '" + name + "': triangle index " + std::to_string(index) + " outside " +
                 std::to_string(vertices.size()) + " vertices");
      return false;
    }
  }
  return true;
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  // Starts from a real vertex, not from zero, so that a mesh lying away from the origin doesn't
  // get bounds stretched to it.
  Vector3 lo = vertices[0], hi = vertices[0];
  for (const Vector3& v : vertices) {
    lo = Vector3::Min(lo, v);
    hi = Vector3::Max(hi, v);
  }
  bounds_.SetMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
  // Sized before the check, so an invalid mesh is left with one zero normal per vertex.
  normals.assign(vertices.size(), Vector3::zero);
  if (!IsValid()) return;
  for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const auto a = static_cast<size_t>(triangles[i]), b = static_cast<size_t>(triangles[i + 1]),
               c = static_cast<size_t>(triangles[i + 2]);
    // Left unnormalised on purpose of weighting: its length is twice the triangle's area, so at a
    // shared vertex a face of area 3 counts three times as much as one of area 1. The corner order
    // sets the side it points to: (0,0,0), (0,0,1), (1,0,1) gives up.
    const Vector3 faceNormal = Vector3::Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    normals[a] += faceNormal;
    normals[b] += faceNormal;
    normals[c] += faceNormal;
  }
  for (Vector3& n : normals) n = n.normalized();
}

namespace {

// One flat quad: corners in clockwise order seen from the front.
void AddQuad(Mesh& mesh, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
             const Vector3& normal) {
  // Taken before the corners are added, so the indices below point at this quad's own four
  // vertices.
  const int base = static_cast<int>(mesh.vertices.size());
  for (const Vector3& v : {a, b, c, d}) {
    mesh.vertices.push_back(v);
    mesh.normals.push_back(normal);
  }
  // u runs from a to b and v from b to c, so the order in which a caller names the corners also
  // turns the texture.
  for (const Vector2& t : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) mesh.uv.push_back(t);
  for (int i : {0, 1, 2, 0, 2, 3}) mesh.triangles.push_back(base + i);
}

}  // namespace

Mesh* Mesh::CreateBox(const Vector3& size) {
  Mesh* mesh = Create("Box");
  // Six quads: sized once, as a level builds a box for every distinct size of its scenery.
  mesh->vertices.reserve(24);
  mesh->normals.reserve(24);
  mesh->uv.reserve(24);
  mesh->triangles.reserve(36);
  const Vector3 h = size * 0.5f;
  // Scales corner signs by the half size: for size (2, 4, 6), p(1, -1, 1) is (1, -2, 3).
  auto p = [&](float x, float y, float z) { return Vector3{x * h.x, y * h.y, z * h.z}; };
  // Each face seen from outside, corners clockwise.
  AddQuad(*mesh, p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1), Vector3::back);
  AddQuad(*mesh, p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1), Vector3::forward);
  AddQuad(*mesh, p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1), Vector3::left);
  AddQuad(*mesh, p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1), Vector3::right);
  AddQuad(*mesh, p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), Vector3::up);
  AddQuad(*mesh, p(-1, -1, 1), p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), Vector3::down);
  mesh->RecalculateBounds();
  return mesh;
}

Mesh* Mesh::CreatePlane(float width, float depth, int subdivisions) {
  Mesh* mesh = Create("Plane");
  // At least 1, as n divides below. The grid has n + 1 vertices a side: n = 2 makes 9 vertices and
  // 8 triangles.
  const int n = std::clamp(subdivisions, 1, 256);
  for (int row = 0; row <= n; ++row) {
    for (int col = 0; col <= n; ++col) {
      const float u = static_cast<float>(col) / static_cast<float>(n);
      const float v = static_cast<float>(row) / static_cast<float>(n);
      mesh->vertices.push_back({(u - 0.5f) * width, 0.0f, (v - 0.5f) * depth});
      mesh->normals.push_back(Vector3::up);
      mesh->uv.push_back({u, v});
    }
  }
  for (int row = 0; row < n; ++row) {
    for (int col = 0; col < n; ++col) {
      // c and d lie one row further along +z than a and b. With n = 2, row 1 and col 0 give a = 3,
      // b = 4, c = 6, d = 7.
      const int a = row * (n + 1) + col, b = a + 1, c = a + n + 1, d = c + 1;
      for (int i : {a, c, d, a, d, b}) mesh->triangles.push_back(i);
    }
  }
  mesh->RecalculateBounds();
  return mesh;
}

Mesh* Mesh::CreateCylinder(float radius, float height, int segments) {
  Mesh* mesh = Create("Cylinder");
  const int n = std::clamp(segments, 3, 256);
  const float halfHeight = height * 0.5f;
  auto ring = [&](int i) {
    const float angle = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
    return Vector3{std::cos(angle) * radius, 0.0f, std::sin(angle) * radius};
  };
  for (int i = 0; i < n; ++i) {
    const Vector3 a = ring(i), b = ring(i + 1);
    const Vector3 lowA = a + Vector3{0, -halfHeight, 0}, lowB = b + Vector3{0, -halfHeight, 0};
    const Vector3 highA = a + Vector3{0, halfHeight, 0}, highB = b + Vector3{0, halfHeight, 0};
    // One normal for the whole side facet, taken at the middle of its edge, so the cylinder is
    // shaded as flat strips.
    AddQuad(*mesh, lowA, highA, highB, lowB, ((a + b) * 0.5f).normalized());
    // Read after AddQuad, which has just added four vertices of its own.
    const int base = static_cast<int>(mesh->vertices.size());
    for (const Vector3& v : {Vector3{0, halfHeight, 0}, highB, highA, Vector3{0, -halfHeight, 0}, lowA, lowB}) {
      mesh->vertices.push_back(v);
      // The sign of y tells the top cap from the bottom one, which needs a height above zero. The
      // uv below likewise needs a radius other than zero: at radius 2, x = 2 maps to u = 1 and the
      // centre to 0.5.
      mesh->normals.push_back(v.y > 0 ? Vector3::up : Vector3::down);
      mesh->uv.push_back({0.5f + v.x / (2 * radius), 0.5f + v.z / (2 * radius)});
    }
    for (int k : {0, 1, 2, 3, 4, 5}) mesh->triangles.push_back(base + k);
  }
  mesh->RecalculateBounds();
  return mesh;
}

namespace {

// A sphere of `radius` whose upper and lower halves are pushed `halfStretch` apart along y: a
// plain sphere when it is 0, a capsule otherwise.
Mesh* StretchedSphere(const char* name, float radius, float halfStretch, int segments) {
  Mesh* mesh = Mesh::Create(name);
  const int around = std::clamp(segments, 4, 128);
  const int rings = std::max(2, around / 2);
  for (int ring = 0; ring <= rings; ++ring) {
    const float polar = Mathf::PI * static_cast<float>(ring) / static_cast<float>(rings);  // 0 at the top
    const float y = std::cos(polar), r = std::sin(polar);
    // No ring is doubled at the equator, so the one band between the two halves spans the whole
    // gap of twice halfStretch.
    const float shift = y >= 0 ? halfStretch : -halfStretch;
    // Runs one past the last segment: the seam's vertices are repeated so that u ends at 1 there
    // instead of falling back to 0 within a face.
    for (int i = 0; i <= around; ++i) {
      const float angle = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(around);
      const Vector3 normal{r * std::cos(angle), y, r * std::sin(angle)};
      mesh->vertices.push_back(normal * radius + Vector3{0, shift, 0});
      mesh->normals.push_back(normal);
      mesh->uv.push_back({static_cast<float>(i) / static_cast<float>(around),
                          1.0f - static_cast<float>(ring) / static_cast<float>(rings)});
    }
  }
  for (int ring = 0; ring < rings; ++ring) {
    for (int i = 0; i < around; ++i) {
      // A ring holds around + 1 vertices: with around = 4, ring 1 and i = 2 give a = 7, b = 8, c =
      // 12, d = 13. At the poles a ring shrinks to a point, so one triangle of each pair there has
      // practically no area.
      const int a = ring * (around + 1) + i, b = a + 1, c = a + around + 1, d = c + 1;
      for (int k : {a, b, d, a, d, c}) mesh->triangles.push_back(k);
    }
  }
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace

Mesh* Mesh::CreateSphere(float radius, int segments) { return StretchedSphere("Sphere", radius, 0.0f, segments); }

Mesh* Mesh::CreateCapsule(float radius, float height, int segments) {
  // The height includes the round ends: radius 0.5 and height 2 give a stretch of 0.5 and a top at
  // y = 1. A height below twice the radius yields a plain sphere, taller than asked.
  return StretchedSphere("Capsule", radius, std::max(0.0f, height * 0.5f - radius), segments);
}

}  // namespace mtb
