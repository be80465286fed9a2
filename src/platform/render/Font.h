#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/render/Texture2D.h"

namespace mtb {

// One glyph placed by the text layout: a rectangle in pixels (origin bottom-left, y up) and the
// part of the atlas texture it shows.
struct GlyphQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

// The glyphs of one font rendered at one pixel size into a texture (white, coverage in alpha).
struct FontAtlas {
  struct Glyph {
    float u0, v0, u1, v1;          // in the texture
    float xoff, yoff, xoff2, yoff2;  // quad corners from the pen, pixels, y down
    float advance;
  };
  float pixelSize = 0;  // the em height baked
  float ascent = 0, descent = 0, lineGap = 0;  // pixels (descent negative)
  Ref<Texture2D> texture;
  std::map<char32_t, Glyph> glyphs;
  const Glyph* Find(char32_t codepoint) const;
};

// The game's text face, DejaVu Sans, baked lazily at the sizes text asks for. One per engine, so
// its atlas textures live and die with the engine's assets.
class Font final : public EngineSystem {
 public:
  static Font& Default();
  // False (logged once) when the font file is missing: text is then laid out as nothing.
  bool IsLoaded();
  // The atlas used for text of `pixelSize`: baked at the nearest bucket at or above it.
  const FontAtlas* AtlasFor(float pixelSize);

  // Where the font is read from: $MTB_FONT when set, else the system's DejaVu Sans.
  static std::string FontPath();

 private:
  bool Load();
  std::unique_ptr<FontAtlas> Bake(float pixelSize) const;

  std::vector<uint8_t> file_;
  bool tried_ = false;
  std::map<int, std::unique_ptr<FontAtlas>> atlases_;
};

}  // namespace mtb
