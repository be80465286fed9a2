#pragma once
#include <array>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"

namespace mtb {

// The six planes bounding what a view-projection matrix (OpenGL clip space) shows, for skipping
// objects no camera or shadow map can see.
class Frustum {
 public:
  explicit Frustum(const Matrix4x4& viewProjection);

  // False only when the sphere (world centre, radius in metres) lies wholly outside a plane; a
  // sphere near a corner may pass although it misses the view, which only costs a draw.
  bool Intersects(const Vector3& centre, float radius) const;

 private:
  struct Plane {
    Vector3 normal;  // unit, pointing inside
    float offset = 0;
  };
  std::array<Plane, 6> planes_;
};

}  // namespace mtb
