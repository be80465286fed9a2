#pragma once
#include <filesystem>
#include <string>

namespace mtb::tools {

// Writes a data directory for the product server with three projects that promote each other,
// with generated icons (PNG), interstitial pictures (JPEG) and clips (MP4):
//   3  "Ridgeline MTB"  the game itself: icon, interstitial, video, video interstitial
//   7  "Pebble Brigade" icon, interstitial, video and the fallback clip VIDEOINTERSTITIAL1.mp4
//   12 "Lantern Lane"   icon and video only, so it never enters a catalogue
// All three belong to one account: the signature is kSampleSignature.
class SampleData {
 public:
  static bool Write(const std::filesystem::path& directory, std::string* error = nullptr);
  static constexpr const char* kSampleSignature = "SAMPLE-7f3c9a1e5b2d4f608c1a3e5b7d9f0a2c4e6";
};

}  // namespace mtb::tools
