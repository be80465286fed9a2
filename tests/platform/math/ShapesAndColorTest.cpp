/*
 * Checks the rectangle, the axis-aligned box and the two colour types, mostly with values that
 * floats hold exactly, so plain equality works. The shapes treat their borders differently: a Rect
 * leaves out its far edges, and merely touching is no overlap, while a Bounds includes its faces
 * and touching boxes intersect. Color holds floats that may leave 0 to 1, and the conversion to
 * Color32 is where they are clamped and rounded to bytes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ApproxEqual.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"

namespace mtb {
namespace {

using testing::Near;

TEST(Rect, EdgesAndContainment) {
  const Rect r{10, 20, 30, 40};
  EXPECT_EQ(r.xMax(), 40.0f);
  EXPECT_EQ(r.yMax(), 60.0f);
  EXPECT_EQ(r.center(), (Vector2{25, 40}));
  EXPECT_EQ(r.size(), (Vector2{30, 40}));
  // MinMaxRect takes the four edges, the constructor a corner and a size: 40 - 10 gives the width
  // of 30.
  EXPECT_EQ(Rect::MinMaxRect(10, 20, 40, 60), r);

  struct Case {
    Vector2 point;
    bool inside;
  };
  // The near edges belong to the rectangle and the far ones do not, so rectangles laid side by
  // side never both claim a point.
  const Case cases[] = {{{10, 20}, true}, {{39.9f, 59.9f}, true}, {{40, 30}, false}, {{25, 60}, false},
                        {{9.9f, 30}, false}, {{25, 40}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.point);
    EXPECT_EQ(r.Contains(c.point), c.inside);
  }
}

TEST(Rect, OverlapsNeedsSharedInterior) {
  const Rect r{0, 0, 10, 10};
  EXPECT_TRUE(r.Overlaps({5, 5, 10, 10}));
  EXPECT_TRUE(r.Overlaps({2, 2, 1, 1}));
  EXPECT_FALSE(r.Overlaps({10, 0, 5, 5}));  // touching edge
  EXPECT_FALSE(r.Overlaps({-6, 0, 5, 5}));

  Rect moved = r;
  // Moving the left edge keeps the right one, so the width shrinks to 10 - 4 = 6.
  moved.SetXMin(4);
  EXPECT_EQ(moved.xMax(), 10.0f);
  EXPECT_EQ(moved.width, 6.0f);
  // Setting the centre keeps the size, so the left edge lands at 0 - 6 / 2.
  moved.SetCenter({0, 0});
  EXPECT_EQ(moved.xMin(), -3.0f);
}

TEST(Bounds, ConstructorTakesTheFullSize) {
  Bounds b{{1, 2, 3}, {2, 4, 6}};
  EXPECT_EQ(b.extents, (Vector3{1, 2, 3}));
  EXPECT_EQ(b.min(), (Vector3{0, 0, 0}));
  EXPECT_EQ(b.max(), (Vector3{2, 4, 6}));
  EXPECT_TRUE(b.Contains({2, 4, 6}));  // faces are inside
  EXPECT_FALSE(b.Contains({2.1f, 1, 1}));
  // Each axis is clamped by itself: x drops from 5 to 2, y stays at 1, z rises from -3 to 0.
  EXPECT_EQ(b.ClosestPoint({5, 1, -3}), (Vector3{2, 1, 0}));
}

TEST(Bounds, EncapsulateAndIntersect) {
  Bounds b{Vector3::zero, {2, 2, 2}};
  b.Encapsulate(Vector3{3, 0, 0});
  EXPECT_EQ(b.min(), (Vector3{-1, -1, -1}));
  EXPECT_EQ(b.max(), (Vector3{3, 1, 1}));
  // A box centred at y = 5 with size 1 reaches up to 5.5.
  b.Encapsulate(Bounds{{0, 5, 0}, {1, 1, 1}});
  EXPECT_EQ(b.max(), (Vector3{3, 5.5f, 1}));

  const Bounds unit{Vector3::zero, {2, 2, 2}};
  EXPECT_TRUE(unit.Intersects({{2, 0, 0}, {2, 2, 2}}));  // touching faces
  // The size is halved first: this box starts at 2.5 - 0.4 = 2.1, beyond the unit box's face at 1.
  EXPECT_FALSE(unit.Intersects({{2.5f, 0, 0}, {0.8f, 2, 2}}));
  EXPECT_TRUE(unit.Intersects({{0.5f, 0.5f, 0.5f}, {0.1f, 0.1f, 0.1f}}));
}

TEST(Color, LerpClampsAndOperatorsWorkPerComponent) {
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 0.5f), (Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(Color::Lerp(Color::black, Color::white, 4.0f), Color::white);
  EXPECT_EQ(Color::LerpUnclamped(Color::black, Color::white, 2.0f), (Color{2, 2, 2, 1}));
  // Addition covers alpha too and does not clamp, hence an alpha of 2.
  EXPECT_EQ(Color::red + Color::green, (Color{1, 1, 0, 2}));
  EXPECT_EQ(Color::white * Color::gray, Color::gray);
  EXPECT_EQ(Color::white * 0.5f, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(Color::clear.a, 0.0f);
  EXPECT_EQ(Color::grey, Color::gray);
  EXPECT_NEAR(Color::yellow.g, 0.92f, 1e-2f);
  EXPECT_NEAR(Color::white.grayscale(), 1.0f, 1e-6f);
  EXPECT_EQ(Color().a, 1.0f);
}

TEST(Color, Color32RoundsAndClamps) {
  // 0.5 * 255 is 127.5, which rounds up to 128.
  EXPECT_EQ(Color32(Color{1, 0, 0.5f, 1}), (Color32{255, 0, 128, 255}));
  // NaN becomes 0, so a broken colour still yields a defined byte; 0.2 * 255 is 51.
  EXPECT_EQ(Color32(Color{2, -1, NAN, 0.2f}), (Color32{255, 0, 0, 51}));
  const Color back(Color32{255, 0, 51, 255});
  EXPECT_NEAR(back.b, 0.2f, 1e-6f);
  EXPECT_EQ(back.r, 1.0f);
  // Each byte value must survive the trip to float and back, so repeated conversion cannot drift.
  for (int v = 0; v < 256; ++v) {
    const auto byte = static_cast<uint8_t>(v);
    ASSERT_EQ(Color32(Color(Color32{byte, byte, byte, byte})), (Color32{byte, byte, byte, byte}));
  }
}

}  // namespace
}  // namespace mtb
