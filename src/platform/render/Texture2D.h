#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/math/Color.h"
#include "platform/render/Texture.h"

namespace mtb {

// An RGBA picture held in memory, row 0 at the bottom as the engine's textures are. Owned by the
// engine's AssetStore; decoded from PNG or JPEG bytes with LoadImage.
class Texture2D final : public Texture {
 public:
  // Sizes outside 1…kMaxSize are clamped into it.
  static Texture2D* Create(int width, int height, std::string name = "");
  // The colour of pixel (x, y), row 0 at the bottom.
  using Painter = std::function<Color(int x, int y)>;
  // A picture our own code draws, painted the first time its pixels are read or changed: a
  // texture nothing shows (a headless race, a menu never opened) costs no painting.
  static Texture2D* CreatePainted(int width, int height, std::string name, Painter painter);

  int width() const override { return width_; }
  int height() const override { return height_; }

  // Decodes PNG or JPEG bytes and resizes the texture to the image. On a failed decode the
  // texture keeps its old size and pixels, the failure is logged and the result is false.
  bool LoadImage(std::span<const uint8_t> bytes);
  // Discards the pixels and takes the new size (clamped to 1…kMaxSize), filled with clear black.
  void Reinitialize(int width, int height);

  // Coordinates outside the texture clamp to its edge.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& color);  // ignored outside the texture
  const std::vector<Color32>& GetPixels32() const {
    PaintIfPending();
    return pixels_;
  }
  // Ignored (and logged) unless there is exactly one colour per pixel.
  void SetPixels32(std::vector<Color32> pixels);
  // Marks the pixels changed after SetPixel calls.
  void Apply() { MarkContentChanged(); }

  static constexpr int kMaxSize = 16384;
  // Decoded pictures come from files and servers: larger ones are refused before any pixel is
  // decoded (4096 x 4096 RGBA is already 64 MiB).
  static constexpr int kMaxImageSize = 4096;

 private:
  friend class AssetStore;
  Texture2D(int width, int height, std::string name);
  void PaintIfPending() const;

  int width_ = 1;
  int height_ = 1;
  // Painted on first use: until then the pixels are clear and this holds what paints them.
  mutable Painter painter_;
  mutable std::vector<Color32> pixels_;  // row-major, row 0 at the bottom
};

}  // namespace mtb
