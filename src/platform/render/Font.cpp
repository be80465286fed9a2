/*
 * Reads one TrueType file and turns it into glyph textures on demand. AtlasFor() loads the file on
 * first use, rounds the wanted size to a bucket and bakes that bucket when it has no texture yet.
 * Baking packs the glyphs with stb_truetype into a coverage bitmap, then converts it to a texture
 * and a table of glyph rectangles. The file's bytes stay in memory because each later bake reads
 * them again.
 */
#include "platform/render/Font.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

// Private to this file: other parts of the program may compile their own copy.
#define STBRP_STATIC
#define STBTT_STATIC
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "platform/core/Log.h"

namespace mtb {
namespace {

// Sizes atlases are baked at; text between two is drawn scaled down from the larger one.
constexpr std::array<int, 10> kBuckets = {12, 16, 20, 24, 32, 40, 48, 64, 96, 128};

// Both ends are included: 0x20 to 0x7E is 95 characters.
struct Range {
  char32_t first, last;
};
// Latin text, the punctuation the game's texts use (dashes, quotes, bullet, ellipsis, euro) and arrows.
constexpr std::array<Range, 5> kRanges = {
    Range{0x20, 0x7E}, Range{0xA0, 0xFF}, Range{0x2013, 0x2026}, Range{0x20AC, 0x20AC}, Range{0x2190, 0x2193}};

}  // namespace

const FontAtlas::Glyph* FontAtlas::Find(char32_t codepoint) const {
  auto it = glyphs.find(codepoint);
  if (it != glyphs.end()) return &it->second;
  // A character that was not baked shows as a question mark; null is left for an atlas that lacks
  // that as well, so callers must check.
  it = glyphs.find(U'?');
  return it != glyphs.end() ? &it->second : nullptr;
}

Font& Font::Default() { return Engine::Current().System<Font>(); }

std::string Font::FontPath() {
  // A variable that is set but empty counts as unset.
  if (const char* custom = std::getenv("MTB_FONT"); custom && *custom) return custom;
  return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

bool Font::IsLoaded() {
  if (!tried_) {
    // Set before loading, so a failed load is neither repeated nor logged again for each piece of
    // text.
    tried_ = true;
    Load();
  }
  return !file_.empty();
}

bool Font::Load() {
  const std::string path = FontPath();
  std::ifstream in(path, std::ios::binary);
  if (in) file_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  stbtt_fontinfo info;
  if (file_.empty() || stbtt_GetNumberOfFonts(file_.data()) < 1 ||
      !stbtt_InitFont(&info, file_.data(), stbtt_GetFontOffsetForIndex(file_.data(), 0))) {
    // An empty file_ is what IsLoaded() reads as failure, so bytes that are not a usable font must
    // not stay here.
    file_.clear();
    Log::Error("Font: cannot read '" + path + "' (install fonts-dejavu-core); text is not drawn");
    return false;
  }
  return true;
}

const FontAtlas* Font::AtlasFor(float pixelSize) {
  if (!IsLoaded()) return nullptr;
  // Starts at the largest bucket, which is kept when none is big enough: 18 picks 20, while 200
  // picks 128 and has to be drawn enlarged.
  int bucket = kBuckets.back();
  for (int b : kBuckets)
    if (static_cast<float>(b) >= pixelSize) {
      bucket = b;
      break;
    }
  auto& atlas = atlases_[bucket];
  // Also bakes again when the texture reference has become empty. The map owns the atlas, so this
  // ends the life of a pointer returned earlier for the same bucket.
  if (!atlas || !atlas->texture) atlas = Bake(static_cast<float>(bucket));
  return atlas.get();
}

std::unique_ptr<FontAtlas> Font::Bake(float pixelSize) const {
  auto atlas = std::make_unique<FontAtlas>();
  atlas->pixelSize = pixelSize;
  stbtt_fontinfo info;
  // The result needs no check here: AtlasFor() gets this far only after Load() has opened the same
  // bytes.
  stbtt_InitFont(&info, file_.data(), stbtt_GetFontOffsetForIndex(file_.data(), 0));
  // Chosen so that ascent minus descent equals pixelSize; the font's own units are multiplied by
  // it to get pixels.
  const float scale = stbtt_ScaleForPixelHeight(&info, pixelSize);
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  atlas->ascent = static_cast<float>(ascent) * scale;
  atlas->descent = static_cast<float>(descent) * scale;
  atlas->lineGap = static_cast<float>(lineGap) * scale;

  // About 330 glyphs, each roughly (oversampled) width × height with padding: the smallest square
  // power of two that holds them with room to spare.
  const int oversample = pixelSize < 32 ? 2 : 1;
  // At size 12, with oversampling 2, this is 330 × 18.8 × 17 × 1.3, about 137,000 pixels. A side
  // of 256 holds 65,536, so the loop stops at 512.
  const double area = 330.0 * (pixelSize * 0.7 * oversample + 2) * (pixelSize * 1.25 + 2) * 1.3;
  int side = 128;
  while (static_cast<double>(side) * side < area && side < 4096) side *= 2;
  std::vector<uint8_t> bitmap(static_cast<size_t>(side) * static_cast<size_t>(side));
  stbtt_pack_context pack;
  // A stride of 0 means tightly packed rows, and the 1 pixel of padding keeps filtering from
  // picking up a neighbouring glyph.
  stbtt_PackBegin(&pack, bitmap.data(), side, side, 0, 1, nullptr);
  stbtt_PackSetOversampling(&pack, static_cast<unsigned>(oversample), 1);
  std::vector<std::vector<stbtt_packedchar>> packed;
  std::vector<stbtt_pack_range> ranges;
  for (const Range& r : kRanges) packed.emplace_back(r.last - r.first + 1);
  for (size_t i = 0; i < kRanges.size(); ++i) {
    stbtt_pack_range range{};
    range.font_size = pixelSize;
    range.first_unicode_codepoint_in_range = static_cast<int>(kRanges[i].first);
    range.num_chars = static_cast<int>(packed[i].size());
    // The packer writes its results through this pointer, so the vectors in packed must not be
    // resized before packing is done.
    range.chardata_for_range = packed[i].data();
    ranges.push_back(range);
  }
  if (!stbtt_PackFontRanges(&pack, file_.data(), 0, ranges.data(), static_cast<int>(ranges.size())))
    Log::Warning("Font: some glyphs did not fit the " + std::to_string(side) + " px atlas");
  stbtt_PackEnd(&pack);

  const float inv = 1.0f / static_cast<float>(side);
  for (size_t i = 0; i < kRanges.size(); ++i)
    for (size_t k = 0; k < packed[i].size(); ++k) {
      const stbtt_packedchar& c = packed[i][k];
      // Entries start as zeros, so a glyph that was never packed has neither width nor advance and
      // is left out, and Find() falls back for it. A space keeps its advance and stays in.
      if (c.x1 <= c.x0 && c.xadvance == 0) continue;
      // The texture's row 0 is the bottom: v counts up from there.
      atlas->glyphs[kRanges[i].first + static_cast<char32_t>(k)] = {
          c.x0 * inv, 1.0f - c.y1 * inv, c.x1 * inv, 1.0f - c.y0 * inv, c.xoff, c.yoff, c.xoff2, c.yoff2, c.xadvance};
    }

  Texture2D* texture = Texture2D::Create(side, side, "Font " + std::to_string(static_cast<int>(pixelSize)));
  std::vector<Color32> pixels(bitmap.size());
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      pixels[static_cast<size_t>((side - 1 - y) * side + x)] = {255, 255, 255, bitmap[static_cast<size_t>(y * side + x)]};
  texture->SetPixels32(std::move(pixels));
  texture->wrapMode = TextureWrapMode::Clamp;
  atlas->texture = texture;
  return atlas;
}

}  // namespace mtb
