#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Screen.h"
#include "platform/ui/CanvasDrawList.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiFixture.h"

namespace mtb {
namespace {

using CanvasScalingTest = test::UiTest;

struct Extent {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
};

// The screen rectangle the list's vertices cover.
Extent Covered(const CanvasDrawList& list) {
  Extent e;
  for (const UiVertex& v : list.vertices()) {
    e.minX = std::fmin(e.minX, v.x), e.minY = std::fmin(e.minY, v.y);
    e.maxX = std::fmax(e.maxX, v.x), e.maxY = std::fmax(e.maxY, v.y);
  }
  return e;
}

TEST_F(CanvasScalingTest, ADoubledScreenDrawsTheButtonTwiceAsLargeAndAClickOnItsCentrePressesIt) {
  canvas->referenceResolution = {1280, 720};
  canvas->matchWidthOrHeight = 0.5f;
  int clicks = 0;
  // Anchored at the lower-right corner, so the corner it hangs on moves with the screen too.
  Button* button = MakeButton("Start", 0, 0, 200, 100, nullptr, &clicks);
  auto* rect = button->GetComponent<RectTransform>();
  rect->SetAnchorMin({1, 0});
  rect->SetAnchorMax({1, 0});
  rect->SetAnchoredPosition({-300, 50});

  CanvasDrawList list;
  list.Build();
  const Extent reference = Covered(list);
  EXPECT_FLOAT_EQ(reference.minX, 980);
  EXPECT_FLOAT_EQ(reference.maxX - reference.minX, 200);

  Screen::SetResolution(2560, 1440);
  list.Build();
  const Extent doubled = Covered(list);
  EXPECT_FLOAT_EQ(doubled.minX, 1960);
  EXPECT_FLOAT_EQ(doubled.minY, 100);
  EXPECT_FLOAT_EQ(doubled.maxX - doubled.minX, 400);
  EXPECT_FLOAT_EQ(doubled.maxY - doubled.minY, 200);

  // A point inside the drawn button but outside where the unscaled layout would have put it.
  const Vector2 centre{(doubled.minX + doubled.maxX) / 2, (doubled.minY + doubled.maxY) / 2};
  EXPECT_EQ(EventSystem::Pick(centre), button->gameObject());
  EXPECT_EQ(EventSystem::Pick({doubled.minX - 5, centre.y}), nullptr);
  input().PointerDown(centre);
  input().PointerUp(centre);
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(CanvasScalingTest, TheScaleFollowsWidthHeightOrTheirBlend) {
  struct Case {
    Vector2 reference;
    float match;
    int width, height;
    float expected;
  };
  for (const Case& c : {
           Case{{1280, 720}, 0.5f, 1280, 720, 1.0f},             // the reference itself: pixel for pixel
           Case{{1280, 720}, 0.0f, 2560, 720, 2.0f},             // width only
           Case{{1280, 720}, 1.0f, 2560, 720, 1.0f},             // height only
           Case{{1280, 720}, 0.5f, 2560, 720, std::sqrt(2.0f)},  // blended in log space
           Case{{1280, 720}, 0.5f, 640, 360, 0.5f},              // smaller screens shrink the layout
           Case{{1280, 720}, 7.0f, 2560, 1440, 2.0f},            // a match outside 0..1 is clamped
           Case{{0, 0}, 0.5f, 2560, 1440, 1.0f},                 // no reference: one unit per pixel
       }) {
    canvas->referenceResolution = c.reference;
    canvas->matchWidthOrHeight = c.match;
    Screen::SetResolution(c.width, c.height);
    EventSystem::UpdateLayout();
    EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-5f) << c.width << "x" << c.height << " match " << c.match;
    // Whatever the scale, the canvas covers the whole screen.
    const auto corners = canvas->rectTransform()->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 0, 1e-3f);
    EXPECT_NEAR(corners[2].x, c.width, 1e-2f);
    EXPECT_NEAR(corners[2].y, c.height, 1e-2f);
  }
}

}  // namespace
}  // namespace mtb
