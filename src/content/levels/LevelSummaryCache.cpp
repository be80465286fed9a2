#include "content/levels/LevelSummaryCache.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"

namespace mtb {
namespace {

// Bump the last character when summaries are made differently.
constexpr char kMagic[8] = {'M', 'T', 'B', 'L', 'S', 'U', 'M', '2'};

struct Header {
  char magic[8];
  uint64_t payloadHash;  // of the MessagePack bytes after the header
};

LevelSummaryCache* innermost = nullptr;

uint64_t Hash(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

std::filesystem::path CacheFile() { return PersistentData::Directory() / "cache" / "level-summaries.bin"; }

}  // namespace

LevelSummaryCache::LevelSummaryCache() : outer_(innermost) {
  innermost = this;
  const std::optional<std::string> bytes = FileIO::Read(CacheFile());
  if (!bytes || bytes->size() <= sizeof(Header)) return;
  Header header;
  std::memcpy(&header, bytes->data(), sizeof header);
  const std::string_view payload = std::string_view(*bytes).substr(sizeof header);
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.payloadHash != Hash(payload)) return;
  nlohmann::json stored = nlohmann::json::from_msgpack(payload, true, false);
  if (!stored.is_array()) return;
  for (nlohmann::json& entry : stored) {
    if (!entry.is_array() || entry.size() != 3 || !entry[0].is_number_unsigned() || !entry[1].is_number_unsigned() ||
        !entry[2].is_binary())
      continue;
    entries_[entry[0].get<uint64_t>()] = Entry{entry[1].get<uint64_t>(), std::move(entry[2].get_binary()), false};
  }
}

LevelSummaryCache::~LevelSummaryCache() {
  innermost = outer_;
  if (!changed_) return;
  nlohmann::json stored = nlohmann::json::array();
  for (const auto& [hash, entry] : entries_)
    if (entry.asked) stored.push_back(nlohmann::json::array({hash, entry.levelBytes, nlohmann::json::binary(entry.summary)}));
  const std::vector<std::uint8_t> payload = nlohmann::json::to_msgpack(stored);
  const std::string_view payloadBytes(reinterpret_cast<const char*>(payload.data()), payload.size());
  Header header;
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.payloadHash = Hash(payloadBytes);
  std::string bytes(reinterpret_cast<const char*>(&header), sizeof header);
  bytes.append(payloadBytes);
  FileIO::WriteAtomically(CacheFile(), bytes);  // best effort: unwritten, the next start summarises again
}

LevelSummaryCache* LevelSummaryCache::Current() { return innermost; }

std::optional<nlohmann::json> LevelSummaryCache::Find(std::string_view levelText) {
  const auto found = entries_.find(Hash(levelText));
  if (found == entries_.end() || found->second.levelBytes != levelText.size()) return std::nullopt;
  nlohmann::json summary = nlohmann::json::from_msgpack(found->second.summary, true, false);
  if (!summary.is_object()) return std::nullopt;
  found->second.asked = true;
  return summary;
}

void LevelSummaryCache::Add(std::string_view levelText, const nlohmann::json& summary) {
  entries_[Hash(levelText)] = Entry{levelText.size(), nlohmann::json::to_msgpack(summary), true};
  changed_ = true;
}

}  // namespace mtb
