#pragma once
#include <array>
#include <cassert>
#include <iosfwd>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace mtb {

// A 4x4 matrix acting on column vectors (M * v), stored column-major so data() can go straight
// to OpenGL. Unlike the engine's, a default-constructed matrix is the identity.
//
// Camera conventions (as the common engine's): view space looks down -Z, and Perspective/Ortho
// map it to OpenGL clip space, where visible depth runs from z = -1 (near) to +1 (far).
struct Matrix4x4 {
  constexpr Matrix4x4() = default;
  // Values given row by row, the way a matrix is written on paper.
  constexpr Matrix4x4(float m00, float m01, float m02, float m03,  //
                      float m10, float m11, float m12, float m13,  //
                      float m20, float m21, float m22, float m23,  //
                      float m30, float m31, float m32, float m33)
      : m{m00, m10, m20, m30, m01, m11, m21, m31, m02, m12, m22, m32, m03, m13, m23, m33} {}

  static const Matrix4x4 identity;
  static const Matrix4x4 zero;

  // Element at row and column, both 0…3; other indices are a programming error.
  constexpr float& operator()(int row, int col) {
    assert(row >= 0 && row < 4 && col >= 0 && col < 4);
    return m[Index(row, col)];
  }
  constexpr float operator()(int row, int col) const {
    assert(row >= 0 && row < 4 && col >= 0 && col < 4);
    return m[Index(row, col)];
  }
  // Column-major element 0…15 (index = row + 4 * col), as the engine's single index.
  constexpr float& operator[](int index) {
    assert(index >= 0 && index < 16);
    return m[Index(index % 4, index / 4)];
  }
  constexpr float operator[](int index) const {
    assert(index >= 0 && index < 16);
    return m[Index(index % 4, index / 4)];
  }
  // 16 floats, column-major.
  const float* data() const { return m.data(); }

  constexpr Vector4 GetColumn(int col) const {
    return {(*this)(0, col), (*this)(1, col), (*this)(2, col), (*this)(3, col)};
  }
  constexpr Vector4 GetRow(int row) const {
    return {(*this)(row, 0), (*this)(row, 1), (*this)(row, 2), (*this)(row, 3)};
  }
  constexpr void SetColumn(int col, const Vector4& v) {
    (*this)(0, col) = v.x; (*this)(1, col) = v.y; (*this)(2, col) = v.z; (*this)(3, col) = v.w;
  }
  constexpr void SetRow(int row, const Vector4& v) {
    (*this)(row, 0) = v.x; (*this)(row, 1) = v.y; (*this)(row, 2) = v.z; (*this)(row, 3) = v.w;
  }

  // Transforms a point including the projective divide by w (skipped when w is 0).
  constexpr Vector3 MultiplyPoint(const Vector3& p) const;
  // Transforms a point by an affine matrix (ignores the bottom row): faster than MultiplyPoint.
  constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const;
  // Transforms a direction: rotation and scale only, no translation.
  constexpr Vector3 MultiplyVector(const Vector3& v) const;

  // The zero matrix when this one is singular.
  Matrix4x4 inverse() const;
  constexpr Matrix4x4 transpose() const;
  float determinant() const;
  // Rotation, scale and position of a TRS matrix.
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

  // Scales, then rotates, then translates: M * p == position + rotation * Vector3::Scale(scale, p).
  static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
  static Matrix4x4 Translate(const Vector3& offset);
  static Matrix4x4 Rotate(const Quaternion& rotation);
  static Matrix4x4 Scale(const Vector3& scale);
  // OpenGL-style projection; fovYDeg is the full vertical field of view in degrees, aspect is
  // width / height, near and far are positive distances along -Z.
  static Matrix4x4 Perspective(float fovYDeg, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);
  // The pose of an object at from facing to (+Z toward to, +Y toward up), as the engine's LookAt.
  // This is not a view matrix: a camera's world-to-view matrix is
  // Scale({1, 1, -1}) * LookAt(from, to, up).inverse().
  static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);

 private:
  static constexpr int Index(int row, int col) { return row + 4 * col; }

  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

inline constexpr Matrix4x4 Matrix4x4::identity{};
inline constexpr Matrix4x4 Matrix4x4::zero{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

constexpr Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 result = Matrix4x4::zero;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      result(row, col) = a(row, 0) * b(0, col) + a(row, 1) * b(1, col) + a(row, 2) * b(2, col) +
                         a(row, 3) * b(3, col);
    }
  }
  return result;
}

constexpr Vector4 operator*(const Matrix4x4& a, const Vector4& v) {
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z + a(0, 3) * v.w,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z + a(1, 3) * v.w,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z + a(2, 3) * v.w,
          a(3, 0) * v.x + a(3, 1) * v.y + a(3, 2) * v.z + a(3, 3) * v.w};
}

constexpr bool operator==(const Matrix4x4& a, const Matrix4x4& b) {
  for (int i = 0; i < 16; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}
constexpr bool operator!=(const Matrix4x4& a, const Matrix4x4& b) { return !(a == b); }
std::ostream& operator<<(std::ostream& out, const Matrix4x4& matrix);

constexpr Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  const Vector4 r = *this * Vector4(p, 1.0f);
  if (r.w == 0.0f) return {r.x, r.y, r.z};
  return {r.x / r.w, r.y / r.w, r.z / r.w};
}

constexpr Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

constexpr Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
  const Matrix4x4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z,
          a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

constexpr Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 result;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) result(row, col) = (*this)(col, row);
  }
  return result;
}

}  // namespace mtb
