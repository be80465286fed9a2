/*
 * Encodes small pictures in memory and feeds them to Texture2D, checking size, row order, colours
 * and which inputs are refused. The stb writers hand their output to Append, which gathers it in a
 * vector that LoadImage can read, so no image files are needed. Other tests cover sprites cut from
 * a texture and textures whose pixels come from a callback, where a shared counter shows when
 * painting happens.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/core/Log.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture2D.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// The writer may call this several times for one image, so each piece is added at the end. The
// context is the address of the vector given to the stb call.
void Append(void* context, void* data, int size) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(context);
  bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// A 3x2 image, top row red, green, blue; bottom row white, black, half-transparent grey.
std::vector<uint8_t> TinyPng() {
  const uint8_t rgba[] = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                          255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 128};
  std::vector<uint8_t> bytes;
  // The last argument is the length of a row in bytes: 3 pixels of 4 channels, 12 bytes without
  // padding.
  stbi_write_png_to_func(Append, &bytes, 3, 2, 4, rgba, 3 * 4);
  return bytes;
}

// A flat 16x8 picture. JPEG is lossy, so the test that uses it checks only the size.
std::vector<uint8_t> TinyJpeg() {
  std::vector<uint8_t> rgb(16 * 8 * 3, 200);
  std::vector<uint8_t> bytes;
  stbi_write_jpg_to_func(Append, &bytes, 16, 8, 3, rgb.data(), 90);
  return bytes;
}

using TextureTest = test::EngineTest;

TEST_F(TextureTest, LoadImageTakesThePictureSizeWithRowZeroAtTheBottom) {
  Texture2D* texture = Texture2D::Create(8, 8, "tiny");
  const uint64_t before = texture->contentVersion();
  ASSERT_TRUE(texture->LoadImage(TinyPng()));
  EXPECT_EQ(texture->width(), 3);
  EXPECT_EQ(texture->height(), 2);
  EXPECT_GT(texture->contentVersion(), before);
  // The file's top row becomes y = 1 in a picture two rows high, and its bottom row y = 0.
  EXPECT_EQ(Color32(texture->GetPixel(0, 1)), Color32(255, 0, 0, 255));
  EXPECT_EQ(Color32(texture->GetPixel(2, 1)), Color32(0, 0, 255, 255));
  EXPECT_EQ(Color32(texture->GetPixel(0, 0)), Color32(255, 255, 255, 255));
  // Colour is not multiplied by alpha on loading; that would turn 128 into about 64.
  EXPECT_EQ(Color32(texture->GetPixel(2, 0)), Color32(128, 128, 128, 128));

  ASSERT_TRUE(texture->LoadImage(TinyJpeg()));
  EXPECT_EQ(texture->width(), 16);
  EXPECT_EQ(texture->height(), 8);
}

TEST_F(TextureTest, AFailedDecodeReturnsFalseAndLeavesTheTextureAsItWas) {
  Texture2D* texture = Texture2D::Create(2, 2, "kept");
  // A marked pixel shows that a refusal keeps the contents as well as the size.
  texture->SetPixel(1, 1, Color::red);
  std::vector<uint8_t> truncated = TinyPng();
  // Half the file still holds the PNG signature and the 3x2 size, so a texture resized before
  // decoding had succeeded would be caught.
  truncated.resize(truncated.size() / 2);
  const std::vector<std::vector<uint8_t>> bad = {
      {}, {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'}, truncated};
  for (const auto& bytes : bad) {
    EXPECT_FALSE(texture->LoadImage(bytes));
    EXPECT_EQ(texture->width(), 2);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(Color32(texture->GetPixel(1, 1)), Color32(Color::red));
  }
  EXPECT_TRUE(Log::Contains("LoadImage"));
}

TEST_F(TextureTest, OnlyPngAndJpegUpTo4096PixelsASideAreDecoded) {
  // One-pixel-thin pictures test the limit cheaply: 4097 by 1 takes only 12291 bytes of RGB.
  auto png = [](int w, int h) {
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 90);
    std::vector<uint8_t> bytes;
    stbi_write_png_to_func(Append, &bytes, w, h, 3, rgb.data(), w * 3);
    return bytes;
  };
  Texture2D* texture = Texture2D::Create(2, 2, "server picture");
  // The limit is inclusive, and each side is checked by itself.
  EXPECT_TRUE(texture->LoadImage(png(4096, 1)));
  EXPECT_FALSE(texture->LoadImage(png(4097, 1)));
  EXPECT_FALSE(texture->LoadImage(png(1, 4097)));
  std::vector<uint8_t> bmp;
  const uint8_t rgb[12] = {};
  // A well-formed 2x2 picture, so it is refused for its format and not its size.
  stbi_write_bmp_to_func(Append, &bmp, 2, 2, 3, rgb);
  EXPECT_FALSE(texture->LoadImage(bmp));
  EXPECT_EQ(texture->width(), 4096);  // the refusals left the last good picture
}

TEST_F(TextureTest, SpritesMustLieInsideTheirTexture) {
  Texture2D* texture = Texture2D::Create(64, 32, "atlas");
  Sprite* sprite = Sprite::Create(texture, Rect(32, 0, 32, 32), {0.5f, 0.0f});
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture(), texture);
  // The pivot goes in as a fraction of the rectangle and comes back in pixels: 0.5 · 32 = 16.
  EXPECT_EQ(sprite->pivot(), Vector2(16, 0));
  // 40 + 32 = 72 runs past the width of 64, while the first sprite ends exactly on the edge.
  EXPECT_EQ(Sprite::Create(texture, Rect(40, 0, 32, 32)), nullptr);
  EXPECT_EQ(Sprite::Create(nullptr, Rect(0, 0, 1, 1)), nullptr);
}

// A painted texture is painted once, on the first read or change of its pixels, and never if its
// pixels are replaced first.
TEST_F(TextureTest, APaintedTextureIsPaintedOnceWhenFirstUsed) {
  // All four painted textures share this count, so it builds up through the test. The painter
  // refers to this local and must not run after it is gone.
  int painted = 0;
  const auto painter = [&painted](int x, int y) {
    ++painted;
    return x == 1 && y == 0 ? Color::red : Color::blue;
  };
  Texture2D* texture = Texture2D::CreatePainted(3, 2, "painted", painter);
  const uint64_t version = texture->contentVersion();
  EXPECT_EQ(painted, 0);
  EXPECT_EQ(texture->width(), 3);
  EXPECT_EQ(painted, 0);
  // The first read paints all six pixels; the later reads add nothing to the count.
  EXPECT_EQ(texture->GetPixel(1, 0), Color::red);
  EXPECT_EQ(texture->GetPixel(2, 1), Color::blue);
  EXPECT_EQ(texture->GetPixels32().size(), 6u);
  EXPECT_EQ(painted, 6);
  EXPECT_EQ(texture->contentVersion(), version);  // what it showed from the start

  Texture2D* drawnOver = Texture2D::CreatePainted(3, 2, "drawn over", painter);
  // Changing one pixel needs the others painted first, which brings the count to 6 + 6 = 12.
  drawnOver->SetPixel(0, 0, Color::green);  // over the painted picture
  EXPECT_EQ(drawnOver->GetPixel(0, 0), Color::green);
  EXPECT_EQ(drawnOver->GetPixel(1, 0), Color::red);
  EXPECT_EQ(painted, 12);

  Texture2D* replaced = Texture2D::CreatePainted(3, 2, "replaced", painter);
  replaced->SetPixels32(std::vector<Color32>(6, Color32(1, 2, 3, 4)));
  EXPECT_EQ(replaced->GetPixels32()[0], Color32(1, 2, 3, 4));
  Texture2D* resized = Texture2D::CreatePainted(3, 2, "resized", painter);
  resized->Reinitialize(4, 4);
  // The painter would have given opaque red here, so zero alpha shows that its picture was
  // dropped.
  EXPECT_EQ(resized->GetPixel(1, 0).a, 0);
  EXPECT_EQ(painted, 12);
}

}  // namespace
}  // namespace mtb
