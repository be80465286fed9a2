/*
 * Builds pose and projection matrices, and recovers the inverse, determinant, rotation and scale
 * from a finished one. Translate, Rotate, Scale and LookAt all go through TRS, passing neutral
 * values for the parts they don't set. determinant and inverse start from the same set of 2x2
 * minors. No function here changes its matrix or keeps state between calls.
 */
#include "platform/math/Matrix4x4.h"

#include <cmath>
#include <ostream>

namespace mtb {

namespace {

// The 2x2 minors of the top and bottom row pairs; the determinant and the inverse are both built
// from them (Laplace expansion), computed in double so near-singular matrices keep their digits.
struct Minors {
  // Both arrays are indexed by column pair: 01, 02, 03, 12, 13, 23. So s[i] and c[5 - i] cover
  // complementary columns, which is how Determinant pairs them.
  double s[6];
  double c[6];
};

Minors ComputeMinors(const Matrix4x4& a) {
  Minors n{};
  // Casting one factor makes the whole product double; a product of two floats fits in it exactly.
  n.s[0] = double(a(0, 0)) * a(1, 1) - double(a(1, 0)) * a(0, 1);
  n.s[1] = double(a(0, 0)) * a(1, 2) - double(a(1, 0)) * a(0, 2);
  n.s[2] = double(a(0, 0)) * a(1, 3) - double(a(1, 0)) * a(0, 3);
  n.s[3] = double(a(0, 1)) * a(1, 2) - double(a(1, 1)) * a(0, 2);
  n.s[4] = double(a(0, 1)) * a(1, 3) - double(a(1, 1)) * a(0, 3);
  n.s[5] = double(a(0, 2)) * a(1, 3) - double(a(1, 2)) * a(0, 3);
  n.c[5] = double(a(2, 2)) * a(3, 3) - double(a(3, 2)) * a(2, 3);
  n.c[4] = double(a(2, 1)) * a(3, 3) - double(a(3, 1)) * a(2, 3);
  n.c[3] = double(a(2, 1)) * a(3, 2) - double(a(3, 1)) * a(2, 2);
  n.c[2] = double(a(2, 0)) * a(3, 3) - double(a(3, 0)) * a(2, 3);
  n.c[1] = double(a(2, 0)) * a(3, 2) - double(a(3, 0)) * a(2, 2);
  n.c[0] = double(a(2, 0)) * a(3, 1) - double(a(3, 0)) * a(2, 1);
  return n;
}

double Determinant(const Minors& n) {
  return n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] + n.s[3] * n.c[2] - n.s[4] * n.c[1] +
         n.s[5] * n.c[0];
}

}  // namespace

// Narrowed only at the end, so a tiny determinant can read 0 here while inverse still succeeds: a
// uniform scale of 1e-16 gives 1e-48, below float's range.
float Matrix4x4::determinant() const { return static_cast<float>(Determinant(ComputeMinors(*this))); }

Matrix4x4 Matrix4x4::inverse() const {
  const Matrix4x4& a = *this;
  const Minors n = ComputeMinors(a);
  const double det = Determinant(n);
  // Only an exact zero counts as singular; the second test also catches NaN and infinite entries.
  if (det == 0.0 || !std::isfinite(det)) return zero;
  const double k = 1.0 / det;
  const double* s = n.s;
  const double* c = n.c;
  auto f = [k](double v) { return static_cast<float>(v * k); };
  // The adjugate over the determinant, listed row by row. For Scale({2, 2, 2}), s[0] is 4, c[5] is
  // 2 and det is 8, so this first entry is 2 * 2 / 8 = 0.5.
  return {f(a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3]),
          f(-a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3]),
          f(a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3]),
          f(-a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3]),

          f(-a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1]),
          f(a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1]),
          f(-a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1]),
          f(a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1]),

          f(a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0]),
          f(-a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0]),
          f(a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0]),
          f(-a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0]),

          f(-a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0]),
          f(a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0]),
          f(-a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0]),
          f(a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0])};
}

Quaternion Matrix4x4::rotation() const {
  // LookRotation normalises its inputs, so positive scale drops out. Column 0 isn't read, so a
  // mirrored X axis doesn't show in the result.
  const Vector3 forward{(*this)(0, 2), (*this)(1, 2), (*this)(2, 2)};
  const Vector3 up{(*this)(0, 1), (*this)(1, 1), (*this)(2, 1)};
  return Quaternion::LookRotation(forward, up);
}

Vector3 Matrix4x4::lossyScale() const {
  // Column lengths carry no sign: a scale of -2 reads back as 2.
  return {Vector3{(*this)(0, 0), (*this)(1, 0), (*this)(2, 0)}.magnitude(),
          Vector3{(*this)(0, 1), (*this)(1, 1), (*this)(2, 1)}.magnitude(),
          Vector3{(*this)(0, 2), (*this)(1, 2), (*this)(2, 2)}.magnitude()};
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  // Each column is a rotated axis times its own scale, so scaling acts along the object's axes.
  // The rotation must be unit length, or it would add scale of its own.
  const Vector3 right = rotation * Vector3::right * scale.x;
  const Vector3 up = rotation * Vector3::up * scale.y;
  const Vector3 forward = rotation * Vector3::forward * scale.z;
  return {right.x, up.x, forward.x, position.x,  //
          right.y, up.y, forward.y, position.y,  //
          right.z, up.z, forward.z, position.z,  //
          0, 0, 0, 1};
}

Matrix4x4 Matrix4x4::Translate(const Vector3& offset) { return TRS(offset, Quaternion::identity, Vector3::one); }

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) { return TRS(Vector3::zero, rotation, Vector3::one); }

Matrix4x4 Matrix4x4::Scale(const Vector3& scale) { return TRS(Vector3::zero, Quaternion::identity, scale); }

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
  // The cotangent of half the field of view: 90 degrees gives 1.
  const float focal = 1.0f / std::tan(0.5f * fovYDeg * Mathf::Deg2Rad);
  const float depth = zNear - zFar;
  // The bottom row sets w to -z, the distance ahead of the camera, for the later divide. With near
  // 1 and far 3 the third row is (0, 0, -2, -3): z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3
  // = 1. zNear and zFar must differ.
  return {focal / aspect, 0, 0, 0,  //
          0, focal, 0, 0,           //
          0, 0, (zFar + zNear) / depth, 2.0f * zFar * zNear / depth,
          0, 0, -1, 0};
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  const float width = right - left;
  const float height = top - bottom;
  const float depth = zFar - zNear;
  // Each axis is scaled and shifted onto -1 to 1: left 0 and right 800 send x = 800 to 2 - 1 = 1.
  // Opposite bounds must differ, since their difference is a divisor.
  return {2.0f / width, 0, 0, -(right + left) / width,   //
          0, 2.0f / height, 0, -(top + bottom) / height,  //
          0, 0, -2.0f / depth, -(zFar + zNear) / depth,   //
          0, 0, 0, 1};
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
  // When from equals to, the direction is zero and the pose keeps the identity rotation.
  return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

std::ostream& operator<<(std::ostream& out, const Matrix4x4& matrix) {
  for (int row = 0; row < 4; ++row) {
    // The leading space lines later rows up under the bracket; no newline follows the last row.
    out << (row == 0 ? "[" : " ") << matrix(row, 0) << ", " << matrix(row, 1) << ", " << matrix(row, 2)
        << ", " << matrix(row, 3) << (row == 3 ? "]" : "\n");
  }
  return out;
}

}  // namespace mtb
