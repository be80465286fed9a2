#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace mtb {

// The summaries of level files (what a level that is not ridden is planned from), kept in one
// file in the persistent data directory's "cache" folder and found by the level file's bytes, so
// a start parses in full only the level it plays. While one of these is alive, level summaries
// are looked up in it; a scene that reads many levels holds one, so the cache file is read once
// and written at most once (when a level was summarised afresh). An edited level file is another
// key; a cache file that is missing, torn or not ours reads as empty.
class LevelSummaryCache {
 public:
  LevelSummaryCache();
  ~LevelSummaryCache();  // stores the summaries asked for, if any was new
  LevelSummaryCache(const LevelSummaryCache&) = delete;
  LevelSummaryCache& operator=(const LevelSummaryCache&) = delete;

  // The innermost one alive, or null: level files are then summarised on every read.
  static LevelSummaryCache* Current();

  std::optional<nlohmann::json> Find(std::string_view levelText);
  void Add(std::string_view levelText, const nlohmann::json& summary);

 private:
  struct Entry {
    uint64_t levelBytes = 0;  // beside the hash, against a chance match
    std::vector<std::uint8_t> summary;  // MessagePack: a summary found is unpacked afresh
    bool asked = false;       // only these are stored again
  };
  std::map<uint64_t, Entry> entries_;  // by the hash of the level file's bytes
  bool changed_ = false;
  LevelSummaryCache* outer_;
};

}  // namespace mtb
