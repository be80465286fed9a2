#pragma once
#include <filesystem>
#include <string>

namespace mtb {

// Writes a short generated clip (moving colour bands, MPEG-4 video in an MP4 file) with FFmpeg's
// own encoder: sample media for the reference server and clips for tests.
struct ClipSettings {
  int width = 160;            // pixels, even
  int height = 96;            // pixels, even
  int framesPerSecond = 25;
  double seconds = 2.0;
};

class ClipEncoder {
 public:
  static bool Write(const std::filesystem::path& file, const ClipSettings& clip, std::string* error = nullptr);
};

}  // namespace mtb
