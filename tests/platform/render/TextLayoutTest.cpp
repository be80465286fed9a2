/*
 * Checks how text is decoded, stripped of markup, broken into lines and placed in a box. The
 * layout tests go through one helper that fixes the box height and glyph size, so only text, width
 * and alignment vary. They compare glyph edges with loose tolerances because the font is whichever
 * one is installed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/TextLayout.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class TextLayoutTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Skipping in SetUp also keeps the test body from running, so a machine without fonts reports
    // a skip and not a failure.
    if (!Font::Default().IsLoaded()) GTEST_SKIP() << "no font installed";
  }
  LaidOutText Lay(const std::string& text, float width, TextAnchor alignment = TextAnchor::UpperLeft) {
    TextLayoutSettings s;
    s.width = width;
    s.height = 200;
    s.pixelSize = 20;
    s.alignment = alignment;
    return LayOutText(Font::Default(), text, s);
  }
};

TEST_F(TextLayoutTest, WrapsAtSpacesToTheWidthAndKeepsLineBreaks) {
  const std::string text = "Three riders, one meadow. Beat them to the finish before the clock runs out.";
  const LaidOutText wide = Lay(text, 2000);
  EXPECT_EQ(wide.lines, 1);
  const LaidOutText narrow = Lay(text, 300);
  EXPECT_GT(narrow.lines, 2);
  EXPECT_LE(narrow.widestLine, 300.0f);
  // A glyph's drawn edge may pass the measured line width slightly, hence the 2 pixels of slack
  // over 300.
  for (const GlyphQuad& g : narrow.glyphs) EXPECT_LE(g.x1, 302.0f);
  EXPECT_EQ(wide.glyphs.size(), narrow.glyphs.size());  // nothing lost at the breaks
  // Three line breaks make four lines, so the empty one between them counts.
  EXPECT_EQ(Lay("one\ntwo\n\nfour", 2000).lines, 4);
  // A word longer than the line breaks where it must rather than running out of the box.
  const LaidOutText word = Lay("Supercalifragilistic", 60);
  EXPECT_GT(word.lines, 1);
  // The word has 20 letters, so the forced break neither drops a letter nor adds a hyphen.
  EXPECT_EQ(word.glyphs.size(), 20u);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInTheBox) {
  struct Case {
    TextAnchor anchor;
    float centreX, centreY;  // of the laid out glyphs, in a 400 × 200 box
  };
  // The -1 centres are placeholders: only the MiddleCenter branch reads them, and the corner cases
  // check box edges instead.
  for (const Case& c : {Case{TextAnchor::MiddleCenter, 200, 100}, Case{TextAnchor::UpperRight, -1, -1},
                        Case{TextAnchor::LowerLeft, -1, -1}}) {
    const LaidOutText laid = Lay("Level 1", 400, c.anchor);
    float left = 1e9f, right = -1e9f, low = 1e9f, high = -1e9f;
    for (const GlyphQuad& g : laid.glyphs) {
      left = std::min(left, g.x0), right = std::max(right, g.x1);
      low = std::min(low, g.y0), high = std::max(high, g.y1);
    }
    if (c.anchor == TextAnchor::MiddleCenter) {
      EXPECT_NEAR((left + right) / 2, c.centreX, 2.0f);
      EXPECT_NEAR((low + high) / 2, c.centreY, 5.0f);
    } else if (c.anchor == TextAnchor::UpperRight) {
      EXPECT_NEAR(right, 400.0f, 3.0f);
      // Here y grows upwards, so upper text ends near 200 and lower text starts near 0.
      EXPECT_GT(high, 180.0f);
    } else {
      EXPECT_LT(left, 3.0f);
      EXPECT_LT(low, 10.0f);
    }
  }
}

TEST(Utf8Test, DecodesAccentsAndReplacesBrokenBytes) {
  EXPECT_EQ(DecodeUtf8("Caf\xC3\xA9 \xE2\x82\xAC"), U"Caf\u00E9 \u20AC");
  EXPECT_EQ(DecodeUtf8("a\xC3"), U"a\uFFFD");        // cut in the middle of a character
  // The literal is split because a hex escape would otherwise take the b as another digit.
  EXPECT_EQ(DecodeUtf8("\xFF" "b"), U"\uFFFDb");      // not a UTF-8 byte at all
  // 0xE2 needs a continuation byte but 0x28 is a plain bracket, so the lead is replaced, the
  // bracket kept, and the stray 0xA1 replaced on its own.
  EXPECT_EQ(DecodeUtf8("\xE2\x28\xA1"), U"\uFFFD(\uFFFD");
  EXPECT_EQ(StripRichText("<b>Gold</b> <color=#ffcc00>500</color> <3"), "Gold 500 <3");
}

}  // namespace
}  // namespace mtb
