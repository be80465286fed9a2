/*
 * Builds a small data directory from a table of three projects held in code, drawing the pictures
 * and encoding the clips as it goes. For each project the media files come first, and each file
 * that should be listed adds a row to a JSON array. The project's JSON, which carries those rows,
 * is written last. The first failure ends the run with false and a message, and what was written
 * up to then stays on disk.
 */
#include "SampleData.h"

#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/video/ClipEncoder.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace mtb::tools {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Output callback for the stb writers. They may hand over one image in many pieces, so each call
// appends to the string behind context, which must start empty.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::string*>(context);
  out->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// A picture in the project's colour with a diagonal stripe, so the images differ visibly.
std::vector<uint8_t> Picture(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  // Three bytes per pixel and no padding between rows, the layout the stb writers are given below.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Bands are 16 wide along x + y and every fourth one is white: a sum of 70 gives band 4 and
      // a white pixel, a sum of 20 gives band 1 and the project's colour.
      const bool stripe = ((x + y) / 16) % 4 == 0;
      uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
      p[0] = stripe ? 255 : r;
      p[1] = stripe ? 255 : g;
      p[2] = stripe ? 255 : b;
    }
  return pixels;
}

// Replaces an existing file, so a second run over the same directory overwrites the first. The
// parent directory must already exist.
bool WriteFile(const fs::path& file, const std::string& bytes, std::string* error) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // One test covers opening, writing and closing, because a failed stream keeps its error state.
  // It comes after close() since buffered bytes may reach the disk only then.
  if (!out) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

struct SampleProject {
  int id;
  const char* name;
  const char* store;
  uint8_t r, g, b;
  std::vector<int> promotes;
  std::vector<std::string> messages;
  // Also decides whether the project gets interstitial-video.mp4 and its row.
  bool interstitial;  // has an interstitial picture
  bool fallbackClip;  // carries the fallback clip of video interstitials
};

json Switches() {
  return {{"TestAds", false}, {"ShowAds", true}, {"ShowCrossPromo", true}, {"EnableLog", true},
          {"CampaignType", 0}, {"CampaignOverride", 0}};
}

// One row for each of the seven placements, all with the same type and switched on.
json Placements() {
  json rows = json::array();
  const char* names[] = {"MainMenu", "LevelSelection", "PlayerSelection", "LoadingScreen", "PauseScreen",
                         "LevelComplete", "LevelFailed"};
  for (const char* name : names) rows.push_back({{"Placement", name}, {"PlacementType", "Both"}, {"Use", 1}});
  return rows;
}

// Three rows for each of three platforms, nine in all. The project number is part of each key, so
// no two projects share one: project 7 gets "house-Google-7".
json AdIds(int project) {
  json rows = json::array();
  for (const char* platform : {"Google", "Apple", "Amazon"}) {
    const std::string suffix = std::string(platform) + "-" + std::to_string(project);
    rows.push_back({{"Platform", platform}, {"Network", "ISKey"}, {"AdKey", "house-" + suffix}});
    rows.push_back({{"Platform", platform}, {"Network", "GAGameKey"}, {"AdKey", "game-" + suffix}});
    rows.push_back({{"Platform", platform}, {"Network", "GASecretKey"}, {"AdKey", "secret-" + suffix}});
  }
  return rows;
}

}  // namespace

bool SampleData::Write(const fs::path& directory, std::string* error) {
  const std::vector<SampleProject> projects = {
      {3, "Ridgeline MTB", "com.pellixinteractive.ridgelinemtb", 200, 90, 40, {7, 12},
       {"Race down the ridge against the fastest riders in the valley!", "Unlock new riders with your coins."},
       true, false},
      {7, "Pebble Brigade", "com.pellixinteractive.pebblebrigade", 60, 120, 220, {3, 12},
       {"Lead the pebbles to victory!", "A puzzle for every pebble."}, true, true},
      {12, "Lantern Lane", "com.pellixinteractive.lanternlane", 40, 160, 90, {3, 7},
       {"Light the lane before night falls."}, false, false},
  };
  std::error_code ec;
  fs::create_directories(directory / "projects", ec);
  // The error code is tested, not the return value, because create_directories also returns false
  // when the directory is already there.
  if (ec) {
    if (error) *error = "cannot create " + (directory / "projects").string() + ": " + ec.message();
    return false;
  }
  for (const SampleProject& p : projects) {
    const fs::path media = directory / "ads" / std::to_string(p.id);
    fs::create_directories(media, ec);
    if (ec) {
      if (error) *error = "cannot create " + media.string() + ": " + ec.message();
      return false;
    }
    json rows = json::array();
    // Captures rows and p by reference, so it belongs to this pass of the loop. Call it after the
    // file is written; the name is relative to the project's own media directory.
    auto row = [&](int adType, const std::string& file) {
      rows.push_back({{"Name", p.name}, {"AdType", adType}, {"File", file}, {"DownloadLink", std::string("https://play.google.com/store/apps/details?id=") + p.store}});
    };
    std::string png;
    auto icon = Picture(128, 128, p.r, p.g, p.b);
    // The last argument is the stride in bytes, 384 for 128 pixels of three bytes, and must follow
    // the width passed to Picture.
    stbi_write_png_to_func(AppendBytes, &png, 128, 128, 3, icon.data(), 128 * 3);
    if (!WriteFile(media / "icon.png", png, error)) return false;
    row(1, "icon.png");
    if (p.interstitial) {
      std::string jpg;
      auto picture = Picture(480, 270, p.r, p.g, p.b);
      stbi_write_jpg_to_func(AppendBytes, &jpg, 480, 270, 3, picture.data(), 85);
      if (!WriteFile(media / "interstitial.jpg", jpg, error)) return false;
      row(2, "interstitial.jpg");
    }
    if (!ClipEncoder::Write(media / "video.mp4", ClipSettings{160, 96, 25, 3.0}, error)) return false;
    row(4, "video.mp4");
    if (p.interstitial) {
      if (!ClipEncoder::Write(media / "interstitial-video.mp4", ClipSettings{160, 96, 25, 6.0}, error)) return false;
      row(7, "interstitial-video.mp4");
    }
    // This clip gets no media row: it lies in the directory, but the project's JSON doesn't
    // mention it.
    if (p.fallbackClip && !ClipEncoder::Write(media / "VIDEOINTERSTITIAL1.mp4", ClipSettings{160, 96, 25, 6.0}, error))
      return false;
    json project = {{"Name", p.name},
                    {"Signature", kSampleSignature},
                    {"Switches", Switches()},
                    {"Placements", Placements()},
                    {"Banners", json::array({{{"Platform", "Google"}, {"BannerSize", 4}, {"BannerPosition", 2}},
                                             {{"Platform", "Apple"}, {"BannerSize", 4}, {"BannerPosition", 2}},
                                             {{"Platform", "Amazon"}, {"BannerSize", 3}, {"BannerPosition", 1}}})},
                    {"AdIds", AdIds(p.id)},
                    {"Promotes", p.promotes},
                    {"PromoMessages", p.messages},
                    {"Media", rows}};
    // Written after the media, so a failure above leaves this project's JSON untouched and a new
    // one never lists a file that was not reached.
    if (!WriteFile(directory / "projects" / (std::to_string(p.id) + ".json"), project.dump(2) + "\n", error))
      return false;
  }
  return true;
}

}  // namespace mtb::tools
