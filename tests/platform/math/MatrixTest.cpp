/*
 * Checks the 4x4 matrix: its storage order, building from position, rotation and scale, inversion,
 * and the projection and look-at matrices. Matrices act on column vectors, so in a product the
 * rightmost factor applies first. Poses look along +Z while view space looks down -Z, and the last
 * test shows the flip that joins the two. Computed results go through Near or SameRotation,
 * because float products rarely match exactly; plain equality is kept mostly for values that come
 * out exact.
 */
#include "platform/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ApproxEqual.h"

namespace mtb {
namespace {

using testing::Near;
using testing::SameRotation;

TEST(Matrix4x4, StoresColumnMajorAndIndexesByRowThenColumn) {
  const Matrix4x4 m = Matrix4x4::Translate({1, 2, 3});
  EXPECT_EQ(m(0, 3), 1.0f);
  EXPECT_EQ(m(2, 3), 3.0f);
  // The flat index is column * 4 + row: the translation sits in column 3, so its x is at 12 and
  // its z at 14.
  EXPECT_EQ(m.data()[12], 1.0f);
  EXPECT_EQ(m.data()[14], 3.0f);
  EXPECT_EQ(m[13], 2.0f);
  EXPECT_EQ(m.GetColumn(3), (Vector4{1, 2, 3, 1}));
  EXPECT_EQ(m.GetRow(1), (Vector4{0, 1, 0, 2}));
  EXPECT_EQ(m.transpose()(3, 0), 1.0f);
  EXPECT_EQ(Matrix4x4(), Matrix4x4::identity);

  Matrix4x4 rows{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};  // written row by row
  EXPECT_EQ(rows(1, 0), 5.0f);
  // Clearing column 0 removes 1, 5, 9 and 13, the first entry of each row, so the last row keeps
  // 14, 15 and 16.
  rows.SetColumn(0, {0, 0, 0, 0});
  EXPECT_EQ(rows.GetRow(3), (Vector4{0, 14, 15, 16}));
}

TEST(Matrix4x4, TrsAppliesScaleThenRotationThenTranslation) {
  const Vector3 position{5, -1, 2};
  const Quaternion rotation = Quaternion::Euler(20, 65, -10);
  // An uneven scale makes the order visible; with a uniform one, scaling before or after the
  // rotation would give the same result.
  const Vector3 scale{2, 0.5f, 3};
  const Matrix4x4 m = Matrix4x4::TRS(position, rotation, scale);
  const Vector3 p{1, 2, 3};
  const Vector3 expected = position + rotation * Vector3::Scale(scale, p);
  EXPECT_TRUE(Near(m.MultiplyPoint3x4(p), expected));
  EXPECT_TRUE(Near(m.MultiplyPoint(p), expected));
  // A vector is a direction with no place, so the translation must not show up in it.
  EXPECT_TRUE(Near(m.MultiplyVector(p), rotation * Vector3::Scale(scale, p)));
  EXPECT_TRUE(Near(Vector3(m * Vector4(p, 1.0f)), expected));
  EXPECT_TRUE(Near(m.GetPosition(), position));
  EXPECT_TRUE(SameRotation(m.rotation(), rotation));
  EXPECT_TRUE(Near(m.lossyScale(), scale));
  EXPECT_TRUE(Near(Matrix4x4::Translate(position) * Matrix4x4::Rotate(rotation) * Matrix4x4::Scale(scale), m));
}

TEST(Matrix4x4, InverseRoundTrips) {
  // The perspective matrix and the last one have a bottom row other than 0, 0, 0, 1, so an inverse
  // written only for poses would fail on them.
  const Matrix4x4 matrices[] = {
      Matrix4x4::TRS({5, -1, 2}, Quaternion::Euler(20, 65, -10), {2, 0.5f, 3}),
      Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000),
      Matrix4x4::Ortho(-4, 4, -3, 3, 0.1f, 50),
      Matrix4x4{2, 1, 0, 3, 0, 1, 4, 1, 1, 0, 1, 0, 2, 2, 1, 1},
  };
  for (const Matrix4x4& m : matrices) {
    SCOPED_TRACE(::testing::Message() << m);
    EXPECT_TRUE(Near(m * m.inverse(), Matrix4x4::identity, 1e-4f));
    EXPECT_TRUE(Near(m.inverse() * m, Matrix4x4::identity, 1e-4f));
  }
  const Matrix4x4 trs = matrices[0];
  const Vector3 p{-3, 7, 0.5f};
  EXPECT_TRUE(Near(trs.inverse().MultiplyPoint3x4(trs.MultiplyPoint3x4(p)), p));
  EXPECT_NEAR(Matrix4x4::Scale({2, 3, 4}).determinant(), 24.0f, 1e-5f);
}

TEST(Matrix4x4, SingularInverseIsZeroNotGarbage) {
  // A scale of 0 on y flattens space and makes the determinant 0. Callers can detect this by
  // comparing with the zero matrix.
  EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero);
  EXPECT_EQ(Matrix4x4::zero.inverse(), Matrix4x4::zero);
}

TEST(Matrix4x4, PerspectiveMapsTheViewFrustumOntoOpenGlClipSpace) {
  const float zNear = 0.3f;
  const float zFar = 1000.0f;
  const float aspect = 2.0f;
  const Matrix4x4 projection = Matrix4x4::Perspective(90, aspect, zNear, zFar);
  // View space looks down -Z.
  EXPECT_TRUE(Near(projection.MultiplyPoint({0, 0, -zNear}), {0, 0, -1}));
  // Depth at the far plane gets a looser tolerance than at the near plane.
  EXPECT_TRUE(Near(projection.MultiplyPoint({0, 0, -zFar}), {0, 0, 1}, 1e-3f));
  // At 90 degrees the top edge of the view sits at y == distance; the side edge at aspect times that.
  EXPECT_TRUE(Near(projection.MultiplyPoint({0, 10, -10}), {0, 1, projection.MultiplyPoint({0, 0, -10}).z}));
  // At distance 10 the half height is 10 and the half width 10 * 2 = 20, so x = -20 lands on the
  // left edge.
  EXPECT_NEAR(projection.MultiplyPoint({-20, 0, -10}).x, -1.0f, 1e-5f);
  // Depth must keep growing with distance, or a depth test would draw far things over near ones.
  EXPECT_GT(projection.MultiplyPoint({0, 0, -500}).z, projection.MultiplyPoint({0, 0, -5}).z);
}

TEST(Matrix4x4, OrthoMapsTheBoxOntoTheUnitCube) {
  const Matrix4x4 projection = Matrix4x4::Ortho(-4, 4, -3, 3, 1, 11);
  EXPECT_TRUE(Near(projection.MultiplyPoint({-4, -3, -1}), {-1, -1, -1}));
  EXPECT_TRUE(Near(projection.MultiplyPoint({4, 3, -11}), {1, 1, 1}));
  // x = 2 is half of the right edge at 4, and a distance of 6 is midway between 1 and 11, so the
  // depth is 0.
  EXPECT_TRUE(Near(projection.MultiplyPoint({2, 0, -6}), {0.5f, 0, 0}));
}

TEST(Matrix4x4, LookAtIsThePoseFacingTheTarget) {
  const Vector3 from{1, 2, 3};
  const Vector3 to{4, 2, 7};  // 5 m away
  const Matrix4x4 pose = Matrix4x4::LookAt(from, to, Vector3::up);
  EXPECT_TRUE(Near(pose.MultiplyPoint3x4({0, 0, 5}), to));
  EXPECT_TRUE(Near(pose.MultiplyPoint3x4(Vector3::zero), from));
  // With up as the hint the pose has no roll, so its right axis stays level.
  EXPECT_NEAR(pose.MultiplyVector(Vector3::right).y, 0.0f, 1e-6f);

  // The camera matrix built from it puts the target straight ahead on -Z.
  const Matrix4x4 view = Matrix4x4::Scale({1, 1, -1}) * pose.inverse();
  // The inverse pose puts the target at +5 on z; the scale is the left factor, applied last, and
  // turns that into -5.
  EXPECT_TRUE(Near(view.MultiplyPoint3x4(to), {0, 0, -5}));
}

}  // namespace
}  // namespace mtb
