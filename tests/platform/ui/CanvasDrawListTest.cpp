/*
 * Checks the triangles and batches a CanvasDrawList makes from the active canvases: area covered,
 * drawing order, text placement, texture slots and what is left out. Build takes no arguments and
 * finds the controls itself, so a test sets everything up first and then reads the vertices,
 * batches and quad count. Positions are screen pixels with y pointing up, and Panel places a
 * rectangle by its lower-left corner.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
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
  double area = 0;
  const auto& v = list.vertices();
  // Half the absolute cross product of two edges is a triangle's area, so winding does not matter.
  // An empty list gives 0, and overlapping triangles would count twice.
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
  // On this 200 by 100 bar the Radial90 half must cover 10000 and the Radial360 eighth 2500, as if
  // the cut were made on a square and then stretched. A true 45 degree cut from a corner would
  // cover 5000 or 15000.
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
  // Area cannot tell which end was kept, so the extremes are measured: a quarter of 200 pixels at
  // the right starts at 300 - 50 = 250. With no vertices these seeds make both checks fail.
  float left = 1e9f, right = -1e9f;
  for (const UiVertex& v : list.vertices()) {
    left = std::min(left, v.x);
    right = std::max(right, v.x);
  }
  EXPECT_NEAR(left, 250.0f, 0.01f);
  EXPECT_NEAR(right, 300.0f, 0.01f);
}

TEST_F(CanvasDrawListTest, DrawOrderIsTheReverseOfPickOrderAndHiddenThingsAreLeftOut) {
  Canvas* top = GameObject::Create("Top")->AddComponent<Canvas>();
  top->sortingOrder = 5;
  // The overlay is centred on (640, 360) and Back surrounds the same point, so both compete for
  // the pick. The overlay's image is created before Back, so sortingOrder has to decide, not the
  // images' creation order.
  RectTransform* overlay = RectTransform::Create("Overlay", top->transform());
  overlay->SetSizeDelta({50, 50});
  Image* front = overlay->gameObject()->AddComponent<Image>();
  front->SetColor(Color(1, 0, 0, 1));
  Image* back = Panel("Back", nullptr, 600, 330, 80, 60)->gameObject()->AddComponent<Image>();
  back->SetColor(Color(0, 1, 0, 1));
  Image* faded = Panel("Faded", nullptr, 0, 0, 10, 10)->gameObject()->AddComponent<Image>();
  faded->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0);
  Image* off = Panel("Off", nullptr, 0, 0, 10, 10)->gameObject()->AddComponent<Image>();
  off->gameObject()->SetActive(false);

  CanvasDrawList list;
  list.Build();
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
  // Glyph quads need a font, so the skip has to come before the count of four, one quad per
  // letter.
  if (!Font::Default().IsLoaded()) GTEST_SKIP() << "no font installed";
  ASSERT_EQ(list.quadCount(), 4);
  ASSERT_EQ(list.batches().size(), 1u);
  EXPECT_NE(list.batches()[0].textures[0], nullptr);
  float left = 1e9f, right = -1e9f, low = 1e9f, high = -1e9f;
  for (const UiVertex& v : list.vertices()) {
    left = std::min(left, v.x), right = std::max(right, v.x);
    low = std::min(low, v.y), high = std::max(high, v.y);
  }
  // Centred in the box (100…400 × 500…560), about one em high.
  EXPECT_NEAR((left + right) / 2, 250.0f, 3.0f);
  EXPECT_NEAR((low + high) / 2, 530.0f, 6.0f);
  EXPECT_GT(high - low, 14.0f);
  EXPECT_LT(high - low, 30.0f);
}

// Plain panels, icons of their own textures and text interleave in one draw call while its
// texture slots last; each vertex names the slot of its own texture.
TEST_F(CanvasDrawListTest, InterleavedTexturesShareABatchUntilItsSlotsRunOut) {
  std::vector<Texture2D*> icons;
  // Two icons beyond the slots force a second batch, while plain panels use no slot. Only columns
  // 0 to 20 start inside the 1280 pixel width, so more icons would need a smaller step to stay on
  // the screen and be drawn.
  for (int i = 0; i < kUiTextureSlots + 2; ++i) {
    icons.push_back(Texture2D::Create(4, 4, "Icon"));
    Image* icon = Panel("Icon", nullptr, 20.0f + 60.0f * static_cast<float>(i), 100, 50, 50)->gameObject()->AddComponent<Image>();
    icon->SetSprite(Sprite::Create(icons.back(), {0, 0, 4, 4}));
    Panel("Plain", nullptr, 20.0f + 60.0f * static_cast<float>(i), 200, 50, 50)->gameObject()->AddComponent<Image>();
  }
  CanvasDrawList list;
  list.Build();
  ASSERT_EQ(list.quadCount(), 2 * (kUiTextureSlots + 2));
  ASSERT_EQ(list.batches().size(), 2u);
  EXPECT_EQ(list.batches()[0].textureCount, kUiTextureSlots);
  EXPECT_EQ(list.batches()[1].textureCount, 2);
  int icon = 0;
  for (const UiBatch& batch : list.batches())
    for (int v = batch.firstVertex; v < batch.firstVertex + batch.vertexCount; v += 6) {
      // Six vertices make a quad, so v is at its first one. The row check needs that vertex to be
      // a lower corner: an icon's lower edge is at 100, but its upper edge is at exactly 150.
      const UiVertex& corner = list.vertices()[static_cast<size_t>(v)];
      if (corner.y < 150) {  // an icon: its own texture, in order
        ASSERT_GT(corner.slot, 0.0f);
        // Slot 0 means no texture, so slot n is textures[n - 1]. The icon index runs on across
        // batches, which checks the order over the split too.
        EXPECT_EQ(batch.textures[static_cast<size_t>(corner.slot) - 1], icons[static_cast<size_t>(icon++)]);
      } else {
        EXPECT_EQ(corner.slot, 0.0f) << "a plain panel samples no texture";
      }
    }
  EXPECT_EQ(icon, kUiTextureSlots + 2);
}

TEST_F(CanvasDrawListTest, PanelsMovedOffTheScreenDrawNothing) {
  Panel("Shown", nullptr, 100, 100, 200, 100)->gameObject()->AddComponent<Image>();
  // SlidOutLeft ends at x = -2800 and Below at y = -800, so neither reaches the screen.
  // Overhanging spans -150 to 50 and keeps its quad for the 50 pixels that show.
  Panel("SlidOutLeft", nullptr, -3000, 100, 200, 100)->gameObject()->AddComponent<Image>();
  Panel("Below", nullptr, 100, -900, 200, 100)->gameObject()->AddComponent<Image>();
  Panel("Overhanging", nullptr, -150, 100, 200, 100)->gameObject()->AddComponent<Image>();
  CanvasDrawList list;
  list.Build();
  EXPECT_EQ(list.quadCount(), 2);
}

}  // namespace
}  // namespace mtb
