/*
 * Keeps a picture in memory and tracks when a backend must upload it again. Contents come from a
 * decoded image, a full colour array, single pixel writes or a painter that waits until pixels are
 * first needed. Replacing the whole picture drops a waiting painter, while touching one pixel
 * inside the texture runs it first. SetPixel leaves the content version alone, so Apply must
 * follow a batch of writes.
 */
#include "platform/render/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/AssetStore.h"
#include "platform/core/Log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace mtb {
namespace {
int ClampSize(int size) { return std::clamp(size, 1, Texture2D::kMaxSize); }
}  // namespace

Texture2D* Texture2D::Create(int width, int height, std::string name) {
  return AssetStore::Create<Texture2D>(width, height, std::move(name));
}

Texture2D* Texture2D::CreatePainted(int width, int height, std::string name, Painter painter) {
  Texture2D* texture = Create(width, height, std::move(name));
  // Set after construction, because the constructor's Reinitialize clears any painter.
  if (texture) texture->painter_ = std::move(painter);
  return texture;
}

// The painted picture is the texture's content from the start, so its version stays: a backend
// that uploaded nothing yet uploads it once.
void Texture2D::PaintIfPending() const {
  if (!painter_) return;
  // Taken out before the loop, so a painter that reads this same texture does not start the
  // painting again.
  const Painter paint = std::move(painter_);
  painter_ = nullptr;
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = Color32(paint(x, y));
}

Texture2D::Texture2D(int width, int height, std::string textureName) {
  name = std::move(textureName);
  Reinitialize(width, height);
}

void Texture2D::Reinitialize(int width, int height) {
  painter_ = nullptr;
  // A size of 0 becomes 1 and 20000 becomes 16384, so there is at least one pixel to clamp
  // coordinates to.
  width_ = ClampSize(width);
  height_ = ClampSize(height);
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Color32(0, 0, 0, 0));
  MarkContentChanged();
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes) {
  const std::string label = name.empty() ? std::string("texture") : "texture '" + name + "'";
  // stb takes the length as an int, so a longer buffer is refused before the cast below.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    Log::Error("LoadImage: no image data for " + label);
    return false;
  }
  int w = 0, h = 0, channels = 0;
  const int length = static_cast<int>(bytes.size());
  if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
    Log::Error("LoadImage: " + label + " is not a PNG or JPEG image (" + stbi_failure_reason() + ")");
    return false;
  }
  if (w < 1 || h < 1 || w > kMaxImageSize || h > kMaxImageSize) {
    Log::Error("LoadImage: " + label + " is " + std::to_string(w) + "x" + std::to_string(h) + " pixels, outside 1.." +
               std::to_string(kMaxImageSize));
    return false;
  }
  // The last argument asks for four channels whatever the file holds, so the copy can step four
  // bytes per pixel; channels still reports the file's own count.
  stbi_uc* decoded = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
  if (!decoded) {
    Log::Error("LoadImage: could not decode " + label + " (" + stbi_failure_reason() + ")");
    return false;
  }
  // State changes only from here on, so a failed load also keeps a painter that is still waiting.
  painter_ = nullptr;
  width_ = w;
  height_ = h;
  pixels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
  // Images are stored top row first; our textures keep row 0 at the bottom.
  for (int row = 0; row < h; ++row) {
    // With h = 3, row 0 copies decoded row 2 and row 2 copies decoded row 0.
    const stbi_uc* source = decoded + static_cast<size_t>(h - 1 - row) * static_cast<size_t>(w) * 4;
    Color32* target = pixels_.data() + static_cast<size_t>(row) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x)
      target[x] = Color32(source[4 * x], source[4 * x + 1], source[4 * x + 2], source[4 * x + 3]);
  }
  stbi_image_free(decoded);
  MarkContentChanged();
  return true;
}

Color Texture2D::GetPixel(int x, int y) const {
  PaintIfPending();
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return static_cast<Color>(pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)]);
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Paint first, or the waiting painter would later overwrite this pixel. Writes outside have
  // already returned and trigger no painting.
  PaintIfPending();
  pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)] = Color32(color);
}

void Texture2D::SetPixels32(std::vector<Color32> pixels) {
  if (pixels.size() != pixels_.size()) {
    Log::Error("SetPixels32: " + std::to_string(pixels.size()) + " colours for a texture of " +
               std::to_string(pixels_.size()) + " pixels");
    return;
  }
  // Every pixel is replaced, so a waiting painter must not run later over the new ones.
  painter_ = nullptr;
  pixels_ = std::move(pixels);
  MarkContentChanged();
}

}  // namespace mtb
