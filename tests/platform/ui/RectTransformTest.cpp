/*
 * Checks how a RectTransform turns anchors, pivot, size and offsets into a rectangle and a
 * Transform position, and how these stay in step. Setters have to lay out the rectangle and its
 * children at once, so tests that only use setters read the result without running a frame.
 * Changes that no setter lays out, such as a new screen size, wait for the layout pass that Frames
 * runs. The canvas starts at the world origin with one unit per pixel, so world positions read as
 * screen pixels.
 */
#include <gtest/gtest.h>

#include "platform/math/ApproxEqual.h"
#include "platform/render/Screen.h"
#include "platform/ui/UiFixture.h"

namespace mtb {
namespace {

using mtb::testing::Near;
using RectTransformTest = test::UiTest;

// Along each axis the size is the parent's size times the anchor spread, plus sizeDelta. The pivot
// sits at anchorMin plus the spread times pivot, moved by anchoredPosition, and expectedLocal
// measures it from the parent's centre.
struct AnchorCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Vector2 expectedSize;
  Vector2 expectedLocal;  // the Transform's local x, y inside a 400x200 parent centred on its pivot
};

class AnchoringTest : public test::UiTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchoringTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
  const AnchorCase& c = GetParam();
  RectTransform* parent = RectTransform::Create("Parent", canvas->transform());
  parent->SetSizeDelta({400, 200});
  RectTransform* child = RectTransform::Create("Child", parent->transform());
  child->SetAnchorMin(c.anchorMin);
  child->SetAnchorMax(c.anchorMax);
  child->SetPivot(c.pivot);
  child->SetSizeDelta(c.sizeDelta);
  child->SetAnchoredPosition(c.anchoredPosition);
  EXPECT_TRUE(Near(child->rect().size(), c.expectedSize));
  const Vector3 local = child->transform()->localPosition();
  EXPECT_TRUE(Near(Vector2(local.x, local.y), c.expectedLocal));
}

// StretchedWithMargins spans the parent, so a sizeDelta of -20 gives 400 - 20 = 380 by 200 - 20 =
// 180. TopRightCorner hangs on (200, 100) and moves by (-20, -10) to (180, 90). The names become
// test name suffixes, so gtest needs them unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnchoringTest,
    ::testing::Values(
        AnchorCase{"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 5}, {100, 50}, {100, 50}, {10, 5}},
        AnchorCase{"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {-20, -10}, {80, 40}, {80, 40}, {180, 90}},
        AnchorCase{"BottomLeftPivot", {0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 50}, {50, 50}, {-200, -100}},
        AnchorCase{"StretchedWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {380, 180}, {0, 0}},
        AnchorCase{"StretchedAcrossTheTop", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 30}, {400, 30}, {0, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RectTransformTest, OffsetsMoveOneEdgeAndKeepTheOther) {
  RectTransform* parent = RectTransform::Create("Parent", canvas->transform());
  parent->SetSizeDelta({400, 200});
  RectTransform* child = RectTransform::Create("Child", parent->transform());
  child->SetAnchorMin({0, 0});
  child->SetAnchorMax({1, 1});
  child->SetSizeDelta({0, 0});
  // Offsets count from the anchored corners, here the parent's own, so a positive minimum and a
  // negative maximum both move inwards: 400 - 10 - 30 = 360 wide, 200 - 20 - 40 = 140 high.
  // Reading offsetMin after setting offsetMax shows that the first edge stayed put.
  child->SetOffsetMin({10, 20});
  child->SetOffsetMax({-30, -40});
  EXPECT_TRUE(Near(child->offsetMin(), {10, 20}));
  EXPECT_TRUE(Near(child->offsetMax(), {-30, -40}));
  EXPECT_TRUE(Near(child->rect().size(), {360, 140}));
  const auto corners = child->GetWorldCorners();  // parent centred at (640, 360) on the screen
  EXPECT_TRUE(Near(corners[0], {440 + 10, 260 + 20, 0}));
  EXPECT_TRUE(Near(corners[2], {840 - 30, 460 - 40, 0}));
}

TEST_F(RectTransformTest, ChildrenFollowWhenTheParentRectangleChanges) {
  RectTransform* parent = RectTransform::Create("Parent", canvas->transform());
  parent->SetSizeDelta({400, 200});
  RectTransform* corner = RectTransform::Create("Corner", parent->transform());
  corner->SetAnchorMin({1, 1});
  corner->SetAnchorMax({1, 1});
  corner->SetAnchoredPosition({-10, -10});
  RectTransform* fill = RectTransform::Create("Fill", parent->transform());
  fill->SetAnchorMin({0, 0});
  fill->SetAnchorMax({1, 1});
  fill->SetSizeDelta({0, 0});

  // No frame runs after this resize, so the setter itself has to place the children. The corner
  // moves from (190, 90) to (300 - 10, 150 - 10), while its anchoredPosition stays as set.
  parent->SetSizeDelta({600, 300});
  EXPECT_EQ(corner->transform()->localPosition(), Vector3(290, 140, 0));  // read straight off the Transform
  EXPECT_TRUE(Near(fill->rect().size(), {600, 300}));
  EXPECT_TRUE(Near(corner->anchoredPosition(), {-10, -10}));
}

TEST_F(RectTransformTest, TheRootCanvasFollowsTheScreen) {
  RectTransform* topRight = RectTransform::Create("TopRight", canvas->transform());
  topRight->SetAnchorMin({1, 1});
  topRight->SetAnchorMax({1, 1});
  topRight->SetAnchoredPosition({-50, -50});
  EXPECT_TRUE(Near(canvas->rectTransform()->rect().size(), {1280, 720}));
  EXPECT_TRUE(Near(topRight->transform()->position(), {1230, 670, 0}));
  Screen::SetResolution(800, 600);
  Frames(1);  // the frame's layout pass
  EXPECT_TRUE(Near(topRight->transform()->position(), {750, 550, 0}));
}

TEST_F(RectTransformTest, ReparentingKeepsTheLayoutOrTheWorldPosition) {
  RectTransform* left = Panel("Left", nullptr, 0, 0, 200, 200);
  RectTransform* right = Panel("Right", nullptr, 600, 100, 400, 400);
  RectTransform* item = RectTransform::Create("Item", left->transform());
  item->SetAnchoredPosition({10, 0});
  const Vector3 worldBefore = item->transform()->position();  // (200/2 + 10, 100)
  EXPECT_TRUE(Near(worldBefore, {110, 100, 0}));

  item->transform()->SetParent(right->transform(), false);  // keep the layout: centred again
  EXPECT_TRUE(Near(item->anchoredPosition(), {10, 0}));
  EXPECT_TRUE(Near(item->transform()->position(), {600 + 200 + 10, 100 + 200, 0}));

  // With false the anchoredPosition survives the move, with true the world position does. The
  // anchoredPosition is then worked out again from the centre of left at (100, 100), giving (710,
  // 200), which may lie outside the parent.
  item->transform()->SetParent(left->transform(), true);  // keep where it is on screen
  EXPECT_TRUE(Near(item->transform()->position(), {810, 300, 0}));
  EXPECT_TRUE(Near(item->anchoredPosition(), {810 - 100, 300 - 100}));
}

TEST_F(RectTransformTest, MovingTheTransformUpdatesTheAnchoredPosition) {
  RectTransform* marker = Panel("Marker", nullptr, 0, 0, 20, 20);
  // Layout also has to run backwards, from a write on the Transform to the anchoredPosition. Panel
  // puts anchors and pivot at the lower-left corner, so both values agree, and offsetMax adds the
  // 20 by 20 size.
  marker->transform()->SetPosition({300, 200, 0});
  EXPECT_TRUE(Near(marker->anchoredPosition(), {300, 200}));
  EXPECT_TRUE(Near(marker->offsetMax(), {320, 220}));
}

// Changes that no setter lays out, read straight off a Transform after the frame's layout pass.
enum class UnannouncedChange { ScreenResized, ReparentedKeepingLocal, RectAddedToPlainObject };

class LayoutPassTest : public test::UiTest, public ::testing::WithParamInterface<UnannouncedChange> {};

TEST_P(LayoutPassTest, TheFramePassCatchesWhatNoSetterLaidOut) {
  // A settled tree two levels deep, so the change sits below rectangles that did not change.
  RectTransform* outer = Panel("Outer", nullptr, 0, 0, 400, 400);
  RectTransform* small = Panel("Small", outer->transform(), 0, 0, 100, 100);
  RectTransform* large = Panel("Large", outer->transform(), 100, 0, 300, 300);
  GameObject* plain = GameObject::Create("Plain", large->transform());
  RectTransform* probe = RectTransform::Create("Probe", large->transform());
  probe->SetAnchorMin({1, 1});
  probe->SetAnchorMax({1, 1});
  probe->SetAnchoredPosition({-10, -10});
  RectTransform* topRight = RectTransform::Create("TopRight", canvas->transform());
  topRight->SetAnchorMin({1, 1});
  topRight->SetAnchorMax({1, 1});
  // Layout settles here first, so the single frame after the change has to notice that change
  // itself and not just finish earlier work.
  Frames(2);

  Vector3 expected;
  Transform* read = probe->transform();
  switch (GetParam()) {
    case UnannouncedChange::ScreenResized:
      Screen::SetResolution(800, 600);
      read = topRight->transform();
      expected = {400, 300, 0};  // the canvas's top right from its centre
      break;
    case UnannouncedChange::ReparentedKeepingLocal:
      // In large the probe was at (290, 290), so a stale position cannot pass for the (90, 90)
      // expected in small. Both panels have their pivot at the lower left, so local positions
      // count from that corner.
      probe->transform()->SetParent(small->transform(), false);
      expected = {100 - 10, 100 - 10, 0};  // the small panel's top right
      break;
    case UnannouncedChange::RectAddedToPlainObject: {
      probe->transform()->SetParent(plain->transform(), false);  // below a plain object nothing lays it out
      plain->AddComponent<RectTransform>();                     // 100x100, centred on itself
      expected = {50 - 10, 50 - 10, 0};
      break;
    }
  }
  Frames(1);
  EXPECT_TRUE(Near(read->localPosition(), expected)) << read->localPosition();
}

INSTANTIATE_TEST_SUITE_P(Changes, LayoutPassTest,
                         ::testing::Values(UnannouncedChange::ScreenResized, UnannouncedChange::ReparentedKeepingLocal,
                                           UnannouncedChange::RectAddedToPlainObject),
                         [](const auto& info) {
                           switch (info.param) {
                             case UnannouncedChange::ScreenResized: return "ScreenResized";
                             case UnannouncedChange::ReparentedKeepingLocal: return "ReparentedKeepingLocal";
                             case UnannouncedChange::RectAddedToPlainObject: return "RectAddedToPlainObject";
                           }
                           // gtest rejects an empty name, so a new enum value needs a case above,
                           // as well as an entry in Values and a branch in the test's switch.
                           return "";
                         });

}  // namespace
}  // namespace mtb
