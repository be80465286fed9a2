#pragma once
#include <cstdint>
#include <string>

#include "platform/core/Object.h"

namespace mtb {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp };

// Anything a material or a raw image can show: a decoded picture, later a video frame.
class Texture : public Object {
 public:
  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;

  virtual int width() const = 0;   // pixels
  virtual int height() const = 0;  // pixels
  // Grows whenever the pixels change, so a GPU backend knows when to upload again.
  uint64_t contentVersion() const { return contentVersion_; }

 protected:
  void MarkContentChanged() { ++contentVersion_; }

 private:
  uint64_t contentVersion_ = 0;
};

}  // namespace mtb
