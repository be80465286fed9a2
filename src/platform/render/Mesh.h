#pragma once
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace mtb {

// Triangles in the object's local space (metres), for drawing and for mesh colliders. Owned by
// the engine's AssetStore. Triangles index vertices three at a time, clockwise seen from the
// front (the side their normal points to).
class Mesh final : public Object {
 public:
  static Mesh* Create(std::string name = "Mesh");
  // Primitives centred on the origin.
  static Mesh* CreateBox(const Vector3& size);
  static Mesh* CreatePlane(float width, float depth, int subdivisions = 1);    // in the XZ plane, facing +Y
  static Mesh* CreateCylinder(float radius, float height, int segments = 24);  // along Y
  static Mesh* CreateSphere(float radius, int segments = 16);
  static Mesh* CreateCapsule(float radius, float height, int segments = 16);  // along Y, height end to end

  std::string name;
  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;
  std::vector<Vector2> uv;
  std::vector<int> triangles;
  // One colour per vertex multiplied into the material's, or empty for white.
  std::vector<Color> colors;

  // Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  void RecalculateBounds();
  const Bounds& bounds() const { return bounds_; }
  // False (and logged) when a triangle index is out of range or the index count is not a
  // multiple of three.
  bool IsValid() const;
  void Clear();

 private:
  friend class AssetStore;
  explicit Mesh(std::string name);

  Bounds bounds_;
};

}  // namespace mtb
