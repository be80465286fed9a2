/*
 * Builds draw lists from small UI scenes and judges them by their vertices, quads and batches
 * rather than by rendered pixels. Each test sets up panels with images or text, calls Build, then
 * measures covered area, extents, colours or order. The expected figures follow from the panel
 * rectangles, given as left, bottom, width and height in screen pixels.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/CanvasDrawList.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFixture.h"

namespace mtb {
namespace {

using CanvasDrawListTest = test::UiTest;

// Area covered by the list's triangles, in square pixels.
double Area(const CanvasDrawList& list) {
  // Each run of three vertices is one triangle, whose area is half the absolute cross product of
  // two edges, so winding does not matter. Overlapping triangles would count twice. A full 200x100
  // image sums to 20000.
  double area = 0;
  const auto& v = list.vertices();
  // Written as i + 2 < size because size - 2 would wrap around for an empty list, which the zero
  // fill may produce.
  for (size_t i = 0; i + 2 < v.size(); i += 3)
    area += std::fabs((v[i + 1].x - v[i].x) * (v[i + 2].y - v[i].y) - (v[i + 2].x - v[i].x) * (v[i + 1].y - v[i].y)) / 2;
  return area;
}

TEST_F(CanvasDrawListTest, FilledImagesCoverTheirFillAmountOfTheRectangle) {
  struct Case {
    Image::FillMethod method;
    int origin;
    float fill;
  };
  Image* image = Panel("Bar", nullptr, 100, 100, 200, 100)->gameObject()->AddComponent<Image>();
  image->type = Image::Type::Filled;
  // The same image serves all the cases, so each one sets method, origin and amount anew. The
  // tolerance is 1% of the rectangle, 200 square pixels. A radial eighth must cover 2500, which is
  // the triangle from the centre to the middle of an edge and on to a corner: 100 * 50 / 2.
  for (const Case& c : {Case{Image::FillMethod::Horizontal, 0, 0.25f}, Case{Image::FillMethod::Horizontal, 1, 0.6f},
                        Case{Image::FillMethod::Vertical, 0, 0.5f}, Case{Image::FillMethod::Radial360, 0, 0.5f},
                        Case{Image::FillMethod::Radial360, 2, 0.125f}, Case{Image::FillMethod::Radial90, 0, 0.5f},
                        Case{Image::FillMethod::Radial180, 0, 1.0f}, Case{Image::FillMethod::Radial360, 0, 0.0f}}) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->SetFillAmount(c.fill);
    CanvasDrawList list;
    list.Build();
    // A radial fill's area is not its angle's share except at halves and wholes of symmetric cuts.
    EXPECT_NEAR(Area(list), 200.0 * 100.0 * c.fill, 200.0 * 100.0 * 0.01)
        << static_cast<int>(c.method) << " origin " << c.origin << " fill " << c.fill;
  }
}

TEST_F(CanvasDrawListTest, AHorizontalFillFromTheRightKeepsTheRightEnd) {
  Image* image = Panel("Bar", nullptr, 100, 100, 200, 100)->gameObject()->AddComponent<Image>();
  image->type = Image::Type::Filled;
  image->fillMethod = Image::FillMethod::Horizontal;
  image->fillOrigin = 1;
  image->SetFillAmount(0.25f);
  CanvasDrawList list;
  list.Build();
  // The limits start inverted, so an empty list leaves them far off and fails the checks below.
  float left = 1e9f, right = -1e9f;
  for (const UiVertex& v : list.vertices()) {
    left = std::min(left, v.x);
    right = std::max(right, v.x);
  }
  // The bar spans x 100 to 300. A quarter of its 200 pixels is 50, and origin 1 keeps those at the
  // right end: 250 to 300.
  EXPECT_NEAR(left, 250.0f, 0.01f);
  EXPECT_NEAR(right, 300.0f, 0.01f);
}

TEST_F(CanvasDrawListTest, DrawOrderIsTheReverseOfPickOrderAndHiddenThingsAreLeftOut) {
  // Created before the other images yet sorted above them, so creation order alone would give the
  // wrong result.
  Canvas* top = GameObject::Create("Top")->AddComponent<Canvas>();
  top->sortingOrder = 5;
  RectTransform* overlay = RectTransform::Create("Overlay", top->transform());
  overlay->SetSizeDelta({50, 50});
  Image* front = overlay->gameObject()->AddComponent<Image>();
  front->SetColor(Color(1, 0, 0, 1));
  // Spans 600 to 680 by 330 to 390, so it lies under the overlay at (640, 360), the point picked
  // below.
  Image* back = Panel("Back", nullptr, 600, 330, 80, 60)->gameObject()->AddComponent<Image>();
  back->SetColor(Color(0, 1, 0, 1));
  Image* faded = Panel("Faded", nullptr, 0, 0, 10, 10)->gameObject()->AddComponent<Image>();
  faded->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0);
  Image* off = Panel("Off", nullptr, 0, 0, 10, 10)->gameObject()->AddComponent<Image>();
  off->gameObject()->SetActive(false);

  CanvasDrawList list;
  list.Build();
  // Must be an assertion that stops the test, since front() and back() on an empty vertex list are
  // undefined.
  ASSERT_EQ(list.quadCount(), 2);  // the faded and the inactive image draw nothing
  EXPECT_EQ(list.vertices().front().g, 1.0f);  // the lower canvas first
  EXPECT_EQ(list.vertices().back().r, 1.0f);   // the sorted-on-top canvas last...
  EXPECT_EQ(EventSystem::Pick({640, 360}), overlay->gameObject());  // ...and picked first
  // Both are plain colour: one batch, one draw call.
  EXPECT_EQ(list.batches().size(), 1u);
}

TEST_F(CanvasDrawListTest, TextIsDrawnInsideItsBoxWithTheGlyphAtlas) {
  Text* label = Panel("Label", nullptr, 100, 500, 300, 60)->gameObject()->AddComponent<Text>();
  label->fontSize = 24;
  label->SetColor(Color(0.1f, 0.1f, 0.1f, 1));  // dark: no shadow copy
  label->alignment = TextAnchor::MiddleCenter;
  label->SetText("Play");
  CanvasDrawList list;
  list.Build();
  // Without a font there are no glyphs to measure, so the test is skipped rather than failed.
  if (!Font::Default().IsLoaded()) GTEST_SKIP() << "no font installed";
  // One quad for each letter of "Play". A second copy of the text would raise the count.
  ASSERT_EQ(list.quadCount(), 4);
  ASSERT_EQ(list.batches().size(), 1u);
  EXPECT_NE(list.batches()[0].texture, nullptr);
  float left = 1e9f, right = -1e9f, low = 1e9f, high = -1e9f;
  for (const UiVertex& v : list.vertices()) {
    left = std::min(left, v.x), right = std::max(right, v.x);
    low = std::min(low, v.y), high = std::max(high, v.y);
  }
  // Centred in the box (100…400 × 500…560), about one em high.
  EXPECT_NEAR((left + right) / 2, 250.0f, 3.0f);
  // Looser than the horizontal check, because the height of the letters above and below the middle
  // varies with the font. The bounds of 14 and 30 likewise bracket the font size of 24 without
  // tying the test to one font.
  EXPECT_NEAR((low + high) / 2, 530.0f, 6.0f);
  EXPECT_GT(high - low, 14.0f);
  EXPECT_LT(high - low, 30.0f);
}

}  // namespace
}  // namespace mtb
