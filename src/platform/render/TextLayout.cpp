/*
 * Turns a UTF-8 string into positioned glyph quads. LayOutText strips the markup, decodes the rest
 * to code points, has BreakLines split them into index ranges with widths, and then places the
 * lines by alignment. Measuring and placing both advance by the same scaled glyph widths, so a
 * change to one has to be made to the other.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>
#include <cctype>

namespace mtb {

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot start a
    // character.
    int extra = byte < 0x80 ? 0 : (byte & 0xE0) == 0xC0 ? 1 : (byte & 0xF0) == 0xE0 ? 2 : (byte & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte. For C3 A9, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29
    // gives U+00E9.
    char32_t code = extra == 0 ? byte : byte & (0x3F >> extra);
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      code = (code << 6) | (next & 0x3F);
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      // Skips just the lead byte, so the byte that broke the sequence is read afresh: C3 41 gives
      // U+FFFD and then "A".
      ++i;
      continue;
    }
    out.push_back(code);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

std::string StripRichText(std::string_view text) {
  static constexpr std::string_view kTags[] = {"b", "i", "color", "size"};
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        if (!tag.empty() && tag[0] == '/') tag.remove_prefix(1);
        const size_t end = tag.find('=');
        // The name ends at "=" if there is one, so "<color=#fff>" and "</color>" both match
        // "color". Unknown tags and a lone "<" stay in the text.
        const std::string_view name = tag.substr(0, end);
        if (std::find(std::begin(kTags), std::end(kTags), name) != std::end(kTags)) {
          i = close;
          continue;
        }
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

namespace {

struct Line {
  size_t begin, end;  // characters [begin, end)
  float width;
};

float Advance(const FontAtlas& atlas, char32_t c, float scale) {
  const FontAtlas::Glyph* g = atlas.Find(c);
  return g ? g->advance * scale : 0.0f;
}

// Fills lines greedily. With characters 10 wide and a width of 50, "abc defg" overflows at "e" and
// goes back to the space: "abc" (30 wide), then "defg". The result has at least one line, since
// empty text and text after a final newline give an empty one; LayOutText relies on this when it
// subtracts 1 from the count.
std::vector<Line> BreakLines(const FontAtlas& atlas, const std::u32string& text, float scale, float width, bool wrap) {
  std::vector<Line> lines;
  size_t begin = 0;
  while (begin <= text.size()) {
    float x = 0;
    size_t i = begin, lastSpace = std::u32string::npos;
    float widthAtSpace = 0;
    bool broke = false;
    for (; i < text.size() && text[i] != U'\n'; ++i) {
      const float advance = Advance(atlas, text[i], scale);
      if (text[i] == U' ') {
        lastSpace = i;
        widthAtSpace = x;
      }
      // The small tolerance keeps a line that fits exactly from breaking through rounding.
      // Requiring i > begin puts at least one character on a line, so the loop advances even when
      // the box is narrower than a glyph. Spaces may hang over the edge.
      if (wrap && x + advance > width + 0.01f && i > begin && text[i] != U' ') {
        if (lastSpace != std::u32string::npos) {
          lines.push_back({begin, lastSpace, widthAtSpace});
          begin = lastSpace + 1;
        } else {
          lines.push_back({begin, i, x});
          begin = i;
        }
        broke = true;
        break;
      }
      x += advance;
    }
    if (broke) continue;
    // Trailing spaces do not count towards alignment.
    float trimmed = x;
    for (size_t k = i; k > begin && text[k - 1] == U' '; --k) trimmed -= Advance(atlas, U' ', scale);
    lines.push_back({begin, i, trimmed});
    if (i >= text.size()) break;
    begin = i + 1;
  }
  return lines;
}

}  // namespace

LaidOutText LayOutText(Font& font, std::string_view utf8, const TextLayoutSettings& s) {
  LaidOutText out;
  // Written as a negation so that a NaN size is turned away too.
  if (utf8.empty() || !(s.pixelSize > 0)) return out;
  const FontAtlas* atlas = font.AtlasFor(s.pixelSize);
  if (!atlas) return out;
  out.atlas = atlas;
  const std::string plain = s.richText ? StripRichText(utf8) : std::string(utf8);
  const std::u32string text = DecodeUtf8(plain);
  const float scale = s.pixelSize / atlas->pixelSize;
  const std::vector<Line> lines = BreakLines(*atlas, text, scale, s.width, s.wrap);
  const float lineHeight = (atlas->ascent - atlas->descent + atlas->lineGap) * scale * s.lineSpacing;
  // The last line adds no gap below itself. With ascent 12, descent -4, gap 2 and both factors 1,
  // a line step is 18 and three lines take 2 * 18 + 16 = 52.
  const float blockHeight = lineHeight * static_cast<float>(lines.size() - 1) + (atlas->ascent - atlas->descent) * scale;
  out.lines = static_cast<int>(lines.size());

  // Relies on the order of TextAnchor's values: LowerCenter is 7, so column 1 and row 2.
  const int column = static_cast<int>(s.alignment) % 3;  // left, centre, right
  const int row = static_cast<int>(s.alignment) / 3;     // upper, middle, lower
  float top = s.height;  // the block's top edge
  if (row == 1) top = (s.height + blockHeight) * 0.5f;
  if (row == 2) top = blockHeight;

  for (size_t n = 0; n < lines.size(); ++n) {
    const Line& line = lines[n];
    out.widestLine = std::max(out.widestLine, line.width);
    float x = 0;
    if (column == 1) x = (s.width - line.width) * 0.5f;
    if (column == 2) x = s.width - line.width;
    const float baseline = top - atlas->ascent * scale - lineHeight * static_cast<float>(n);
    for (size_t i = line.begin; i < line.end; ++i) {
      const FontAtlas::Glyph* g = atlas->Find(text[i]);
      if (!g) continue;
      // Spaces and glyphs without width give no quad but still move the pen.
      if (text[i] != U' ' && g->xoff2 > g->xoff) {
        // Glyph offsets grow downwards while the box's y grows upwards, so yoff2 gives the bottom
        // edge.
        out.glyphs.push_back({x + g->xoff * scale, baseline - g->yoff2 * scale, x + g->xoff2 * scale,
                              baseline - g->yoff * scale, g->u0, g->v0, g->u1, g->v1});
      }
      x += g->advance * scale;
    }
  }
  return out;
}

}  // namespace mtb
