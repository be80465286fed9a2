#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/Color.h"

namespace mtb {

// Decodes the first video stream of a clip held in memory into RGBA frames. Reads only the bytes
// it is given: FFmpeg's own protocols (files, network) are never used.
class VideoDecoder {
 public:
  virtual ~VideoDecoder() = default;

  // Nullptr with `error` set when the bytes are not a clip with a decodable video stream.
  static std::unique_ptr<VideoDecoder> Open(std::string bytes, std::string* error = nullptr);

  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual double lengthSeconds() const = 0;
  // The next frame in display order, rows bottom first like the engine's textures; false at the end
  // (or on a decoding error, with `error` set).
  virtual bool NextFrame(double& timeSeconds, std::vector<Color32>& pixels, std::string* error = nullptr) = 0;
  virtual bool Rewind() = 0;
};

}  // namespace mtb
