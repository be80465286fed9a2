#include "platform/render/Frustum.h"

#include <cmath>

#include "platform/math/Vector4.h"

namespace mtb {

Frustum::Frustum(const Matrix4x4& m) {
  // A clip-space point is inside when -w <= x, y, z <= w: each bound is the sum or difference of
  // the matrix's last row and one other row.
  const Vector4 w = m.GetRow(3);
  for (int axis = 0; axis < 3; ++axis) {
    const Vector4 row = m.GetRow(axis);
    for (int side = 0; side < 2; ++side) {
      const Vector4 p = side == 0 ? w + row : w - row;
      const Vector3 normal{p.x, p.y, p.z};
      const float length = normal.magnitude();
      Plane& plane = planes_[static_cast<size_t>(axis * 2 + side)];
      // A degenerate plane (a broken matrix) culls nothing.
      plane = length > 1e-12f ? Plane{normal / length, p.w / length} : Plane{Vector3::zero, 1.0f};
    }
  }
}

bool Frustum::Intersects(const Vector3& centre, float radius) const {
  for (const Plane& plane : planes_)
    if (Vector3::Dot(plane.normal, centre) + plane.offset < -radius) return false;
  return true;
}

}  // namespace mtb
