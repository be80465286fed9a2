/*
 * Carries level summaries, whole level documents and float layouts from one run to the next in a
 * single binary file. The constructor loads that file into a map keyed by a hash of the level's
 * text, the lookups answer from the map, and the adders fill one part of an entry and mark the
 * cache changed. The destructor then writes the map back. Instances form a stack through a
 * file-wide pointer, so they must be destroyed in the reverse order of their construction.
 */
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

// Bump the last character when summaries or layouts are made differently, or the file is laid
// out differently.
constexpr char kMagic[8] = {'M', 'T', 'B', 'L', 'S', 'U', 'M', '4'};

struct Header {
  char magic[8];
  uint64_t payloadHash;  // of the entry bytes after the header
};

// Each entry: this, then its summary's bytes, its document's bytes, then its layout's floats.
struct EntryHeader {
  uint64_t hash;
  uint64_t levelBytes;
  uint32_t summaryBytes;   // kNone: no summary
  uint32_t documentBytes;  // kNone: no document
  uint32_t layoutFloats;   // kNone: no layout
  // Fills the struct to 32 bytes (8 + 8 + 4 * 4), so no indeterminate padding bytes reach the file
  // or its hash.
  uint32_t padding = 0;    // written as zero
};
// Keeps an absent part distinct from one that is present with size 0.
constexpr uint32_t kNone = 0xffffffffu;

LevelSummaryCache* innermost = nullptr;

// The standard does not fix std::hash values between library implementations; a build that hashes
// differently finds a payload mismatch and starts with an empty cache.
uint64_t Hash(std::string_view bytes) { return std::hash<std::string_view>{}(bytes); }

std::filesystem::path CacheFile() { return PersistentData::Directory() / "cache" / "level-summaries.bin"; }

}  // namespace

// Unpacked by hand rather than through a JSON value: a start reads this file before anything else.
bool LevelSummaryCache::Unpack(std::string_view payload) {
  while (!payload.empty()) {
    EntryHeader e;
    if (payload.size() < sizeof e) return false;
    std::memcpy(&e, payload.data(), sizeof e);
    payload.remove_prefix(sizeof e);
    const uint64_t summary = e.summaryBytes == kNone ? 0 : e.summaryBytes;
    const uint64_t document = e.documentBytes == kNone ? 0 : e.documentBytes;
    const uint64_t layout = e.layoutFloats == kNone ? 0 : uint64_t{e.layoutFloats} * sizeof(float);
    // The sizes are 64-bit, so three 32-bit counts, one of them times 4, cannot wrap the sum. A
    // 10-byte summary, no document and 3 floats need 22 bytes.
    if (payload.size() < summary + document + layout) return false;
    Entry& entry = entries_[e.hash];
    entry.levelBytes = e.levelBytes;
    if (e.summaryBytes != kNone) entry.summary.emplace(payload.begin(), payload.begin() + static_cast<ptrdiff_t>(summary));
    payload.remove_prefix(summary);
    if (e.documentBytes != kNone)
      entry.document.emplace(payload.begin(), payload.begin() + static_cast<ptrdiff_t>(document));
    payload.remove_prefix(document);
    if (e.layoutFloats != kNone) {
      entry.layout.emplace(e.layoutFloats);
      // Copied bytewise because the floats follow parts of arbitrary length and may be unaligned
      // in the payload.
      if (layout) std::memcpy(entry.layout->data(), payload.data(), layout);
    }
    payload.remove_prefix(layout);
  }
  return true;
}

LevelSummaryCache::LevelSummaryCache() : outer_(innermost) {
  innermost = this;
  const std::optional<std::string> bytes = FileIO::Read(CacheFile());
  if (!bytes || bytes->size() <= sizeof(Header)) return;
  Header header;
  std::memcpy(&header, bytes->data(), sizeof header);
  const std::string_view payload = std::string_view(*bytes).substr(sizeof header);
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.payloadHash != Hash(payload)) return;
  // Unpack fills the map as it goes, so a failure partway leaves earlier entries behind to be
  // dropped.
  if (!Unpack(payload)) entries_.clear();
}

LevelSummaryCache::~LevelSummaryCache() {
  innermost = outer_;
  // Lookups alone do not set changed_, so a run that only reads leaves the file as it was, entries
  // it never asked for included.
  if (!changed_) return;
  // Room for the header, which is filled in last because its hash covers the entries appended
  // after it.
  std::string bytes(sizeof(Header), '\0');
  for (const auto& [hash, entry] : entries_) {
    if (!entry.asked) continue;
    const EntryHeader e{hash, entry.levelBytes,
                        entry.summary ? static_cast<uint32_t>(entry.summary->size()) : kNone,
                        entry.document ? static_cast<uint32_t>(entry.document->size()) : kNone,
                        entry.layout ? static_cast<uint32_t>(entry.layout->size()) : kNone};
    bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
    if (entry.summary) bytes.append(reinterpret_cast<const char*>(entry.summary->data()), entry.summary->size());
    if (entry.document) bytes.append(reinterpret_cast<const char*>(entry.document->data()), entry.document->size());
    if (entry.layout) bytes.append(reinterpret_cast<const char*>(entry.layout->data()), entry.layout->size() * sizeof(float));
  }
  Header header;
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.payloadHash = Hash(std::string_view(bytes).substr(sizeof header));
  std::memcpy(bytes.data(), &header, sizeof header);
  FileIO::WriteAtomically(CacheFile(), bytes);  // best effort: unwritten, the next start makes them again
}

LevelSummaryCache* LevelSummaryCache::Current() { return innermost; }

LevelSummaryCache::Entry* LevelSummaryCache::Found(std::string_view levelText) {
  const auto found = entries_.find(Hash(levelText));
  return found == entries_.end() || found->second.levelBytes != levelText.size() ? nullptr : &found->second;
}

LevelSummaryCache::Entry& LevelSummaryCache::Made(std::string_view levelText) {
  Entry& entry = entries_[Hash(levelText)];
  // A new entry has levelBytes 0 and a chance hash match has another length; both start afresh.
  // The same text keeps its other parts, so adding a layout leaves the summary in place.
  if (entry.levelBytes != levelText.size()) entry = Entry{levelText.size()};
  entry.asked = true;
  changed_ = true;
  return entry;
}

std::optional<nlohmann::json> LevelSummaryCache::Find(std::string_view levelText) {
  Entry* entry = Found(levelText);
  if (!entry || !entry->summary) return std::nullopt;
  // Strict, without exceptions: malformed or trailing bytes give a discarded value, which is not
  // an object and so counts as a miss.
  nlohmann::json summary = nlohmann::json::from_msgpack(*entry->summary, true, false);
  if (!summary.is_object()) return std::nullopt;
  entry->asked = true;
  return summary;
}

void LevelSummaryCache::Add(std::string_view levelText, const nlohmann::json& summary) {
  Made(levelText).summary = nlohmann::json::to_msgpack(summary);
}

std::optional<nlohmann::json> LevelSummaryCache::FindDocument(std::string_view levelText) {
  Entry* entry = Found(levelText);
  if (!entry || !entry->document) return std::nullopt;
  nlohmann::json document = nlohmann::json::from_msgpack(*entry->document, true, false);
  if (document.is_discarded()) return std::nullopt;
  entry->asked = true;
  return document;
}

void LevelSummaryCache::AddDocument(std::string_view levelText, const nlohmann::json& document) {
  Made(levelText).document = nlohmann::json::to_msgpack(document);
}

std::optional<std::vector<float>> LevelSummaryCache::FindLayout(std::string_view levelText) {
  Entry* entry = Found(levelText);
  if (!entry || !entry->layout) return std::nullopt;
  entry->asked = true;
  // Returns a copy, since the entry's own floats are still needed when the destructor stores them.
  return entry->layout;
}

void LevelSummaryCache::AddLayout(std::string_view levelText, std::vector<float> layout) {
  Made(levelText).layout = std::move(layout);
}

}  // namespace mtb
