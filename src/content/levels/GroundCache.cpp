#include "content/levels/GroundCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "content/levels/LevelFile.h"
#include "platform/core/Log.h"
#include "platform/physics/HeightField.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"

namespace mtb {
namespace {

// Bump when the ground's heights are worked out differently, so stale files are never read.
constexpr char kMagic[8] = {'M', 'T', 'B', 'G', 'R', 'N', 'D', '1'};
constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull, kFnvPrime = 0x100000001b3ull;
constexpr uint64_t kMaxHeights = 1025ull * 1025ull + 16;  // the finest ground a level file may ask for
// Grounds kept: every shipped level and then some. A level being edited leaves a file per
// version, so the least recently written go.
constexpr size_t kKeptGrounds = 32;

struct Header {
  char magic[8];
  uint64_t key;
  uint64_t count;
  uint64_t checksum;  // of the height bytes
};

uint64_t Fold(uint64_t hash, const void* bytes, size_t size) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (size_t k = 0; k < size; ++k) {
    hash ^= p[k];
    hash *= kFnvPrime;
  }
  return hash;
}

// Four lanes of words, each hashed as FNV-1a does bytes: this runs over a few hundred kilobytes
// on every start.
uint64_t Checksum(const float* heights, size_t count) {
  uint64_t lanes[4] = {kFnvOffset, kFnvOffset ^ 1, kFnvOffset ^ 2, kFnvOffset ^ 3};
  for (size_t k = 0; k < count; ++k) {
    uint32_t word;
    std::memcpy(&word, heights + k, sizeof word);
    lanes[k % 4] = (lanes[k % 4] ^ word) * kFnvPrime;
  }
  uint64_t hash = kFnvOffset;
  for (uint64_t lane : lanes) hash = (hash ^ lane) * kFnvPrime;
  return hash;
}

// Only the newest kKeptGrounds ground files stay, `kept` among them.
void Prune(const std::filesystem::path& kept) {
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(kept.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("ground-", 0) != 0 || entry.path().extension() != ".bin" || entry.path() == kept) continue;
    files.emplace_back(entry.last_write_time(ec), entry.path());
  }
  if (files.size() < kKeptGrounds) return;
  std::sort(files.begin(), files.end());
  for (size_t k = 0; k + kKeptGrounds - 1 < files.size(); ++k) FileIO::Remove(files[k].second);
}

std::filesystem::path FileOf(uint64_t key) {
  char name[40];
  std::snprintf(name, sizeof name, "ground-%016llx.bin", static_cast<unsigned long long>(key));
  return PersistentData::Directory() / "cache" / name;
}

}  // namespace

GroundCache::Key::Key() : hash_(Fold(kFnvOffset, kMagic, sizeof kMagic)) {}

GroundCache::Key GroundCache::Key::Of(const TerrainSettings& t, const HeightField& layout, int rangeSamples) {
  Key key;
  key.Add(static_cast<int>(t.kind)).Add(layout.columns).Add(layout.rows).Add(layout.cellSizeX).Add(layout.cellSizeZ);
  key.Add(t.size.x).Add(t.size.y).Add(t.centre.x).Add(t.centre.y).Add(t.hillAmplitude).Add(t.hillWavelength);
  key.Add(t.seed).Add(t.trackWidth).Add(rangeSamples);
  key.Add(static_cast<int>(t.profile.size()));
  for (Vector2 p : t.profile) key.Add(p.x).Add(p.y);
  key.Add(static_cast<int>(t.features.size()));
  for (const TerrainFeature& f : t.features)
    key.Add(static_cast<int>(f.kind)).Add(f.from.x).Add(f.from.y).Add(f.to.x).Add(f.to.y).Add(f.width).Add(f.height);
  key.Add(static_cast<int>(t.track.size()));
  for (Vector2 p : t.track) key.Add(p.x).Add(p.y);
  return key;
}

GroundCache::Key& GroundCache::Key::Add(const void* bytes, size_t size) {
  hash_ = Fold(hash_, bytes, size);
  return *this;
}

std::optional<std::vector<float>> GroundCache::Read(const Key& key) {
  const std::filesystem::path file = FileOf(key.value());
  if (!FileIO::Exists(file)) return std::nullopt;
  std::string error;
  const std::optional<std::string> bytes = FileIO::Read(file, &error);
  if (!bytes) {
    Log::Warning("Ground cache file " + file.string() + " is unreadable (" + error + "); working the ground out again");
    return std::nullopt;
  }
  Header header{};
  const bool whole = bytes->size() >= sizeof header;
  if (whole) std::memcpy(&header, bytes->data(), sizeof header);
  if (!whole || std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.key != key.value() ||
      header.count > kMaxHeights || bytes->size() - sizeof header != header.count * sizeof(float)) {
    Log::Warning("Ground cache file " + file.string() + " is not one of ours or is torn; working the ground out again");
    return std::nullopt;
  }
  std::vector<float> heights(header.count);
  if (!heights.empty()) std::memcpy(heights.data(), bytes->data() + sizeof header, heights.size() * sizeof(float));
  if (Checksum(heights.data(), heights.size()) != header.checksum) {
    Log::Warning("Ground cache file " + file.string() + " was altered; working the ground out again");
    return std::nullopt;
  }
  return heights;
}

void GroundCache::Write(const Key& key, const std::vector<float>& heights) {
  const Header header{{kMagic[0], kMagic[1], kMagic[2], kMagic[3], kMagic[4], kMagic[5], kMagic[6], kMagic[7]},
                      key.value(), heights.size(), Checksum(heights.data(), heights.size())};
  std::string bytes(sizeof header + heights.size() * sizeof(float), '\0');
  std::memcpy(bytes.data(), &header, sizeof header);
  if (!heights.empty()) std::memcpy(bytes.data() + sizeof header, heights.data(), heights.size() * sizeof(float));
  std::string error;
  const std::filesystem::path file = FileOf(key.value());
  if (!FileIO::WriteAtomically(file, bytes, &error)) {
    static bool told = false;
    if (!told) Log::Warning("Ground cache not written (" + error + "); the ground is worked out on every start");
    told = true;
    return;
  }
  Prune(file);
}

}  // namespace mtb
