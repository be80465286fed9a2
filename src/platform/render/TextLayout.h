#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/TextAnchor.h"

namespace mtb {

struct TextLayoutSettings {
  float width = 100, height = 100;  // the box, pixels
  float pixelSize = 14;             // em height on screen
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  bool wrap = true;           // break lines at spaces to fit the width
  bool richText = true;       // tags such as <b> and <color=#fff> are markup, not shown
};

struct LaidOutText {
  std::vector<GlyphQuad> glyphs;  // box pixels, origin at the box's bottom-left, y up
  const FontAtlas* atlas = nullptr;
  int lines = 0;
  float widestLine = 0;  // pixels
};

// Decodes UTF-8; malformed bytes read as U+FFFD.
std::u32string DecodeUtf8(std::string_view text);
// Removes rich-text tags (b, i, color, size) when the text uses them.
std::string StripRichText(std::string_view text);

// Lays out text in a box: wraps at spaces (a word longer than the line breaks where it must),
// honours "\n", aligns lines and the block by `alignment`. Overflowing lines are kept (no
// best fit): the box is a guide, not a clip.
LaidOutText LayOutText(Font& font, std::string_view utf8, const TextLayoutSettings& settings);

}  // namespace mtb
