#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace mtb {

// What a start keeps of level files, in one file in the persistent data directory's "cache"
// folder, found by the level file's bytes: the summaries (what a level that is not ridden is
// planned from), so a start parses in full only the level it plays, and the layout of the level
// played (its points' heights on the ground and its scenery), so that level's ground is not
// measured again, and that level's whole value, so its text is not parsed again. While one of these is alive, levels are looked up in it; a scene that reads
// many levels holds one, so the cache file is read once and written at most once (when anything
// was made afresh). An edited level file is another key; a cache file that is missing, torn or
// not ours reads as empty.
class LevelSummaryCache {
 public:
  LevelSummaryCache();
  ~LevelSummaryCache();  // stores what was asked for, if anything was new
  LevelSummaryCache(const LevelSummaryCache&) = delete;
  LevelSummaryCache& operator=(const LevelSummaryCache&) = delete;

  // The innermost one alive, or null: level files are then summarised and laid out on every read.
  static LevelSummaryCache* Current();

  std::optional<nlohmann::json> Find(std::string_view levelText);
  void Add(std::string_view levelText, const nlohmann::json& summary);

  // The whole level file's value, for the level played: unpacked faster than its text is parsed.
  std::optional<nlohmann::json> FindDocument(std::string_view levelText);
  void AddDocument(std::string_view levelText, const nlohmann::json& document);

  // A layout is the level's own business (LevelFile): here only floats kept to the bit.
  std::optional<std::vector<float>> FindLayout(std::string_view levelText);
  void AddLayout(std::string_view levelText, std::vector<float> layout);

 private:
  struct Entry {
    uint64_t levelBytes = 0;  // beside the hash, against a chance match
    std::optional<std::vector<std::uint8_t>> summary;  // MessagePack: a summary found is unpacked afresh
    std::optional<std::vector<std::uint8_t>> document;  // MessagePack, as the summary
    std::optional<std::vector<float>> layout;
    bool asked = false;       // only these are stored again
  };
  bool Unpack(std::string_view payload);  // false: torn
  Entry* Found(std::string_view levelText);
  Entry& Made(std::string_view levelText);
  std::map<uint64_t, Entry> entries_;  // by the hash of the level file's bytes
  bool changed_ = false;
  LevelSummaryCache* outer_;
};

}  // namespace mtb
