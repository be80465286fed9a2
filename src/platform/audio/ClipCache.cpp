/*
 * Stores each sound as a fixed header followed by raw floats, in a file named after a 64-bit hash
 * of its parameters. Read checks size, magic, key, frame count and checksum before returning
 * samples and answers each failure with nullopt, so callers need a single fallback. Write builds
 * the whole file in memory and passes it on to be written atomically.
 */
#include "platform/audio/ClipCache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"

namespace mtb {
namespace {

// Bump when the synthesis changes, so stale files are never read as today's sounds.
constexpr char kMagic[8] = {'M', 'T', 'B', 'C', 'L', 'I', 'P', '1'};
constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull, kFnvPrime = 0x100000001b3ull;
constexpr size_t kMaxFrames = 600u * 48000u;  // no synthesised clip is longer than ten minutes

// Written and read as raw bytes in the machine's own layout, so changing a field changes the file
// format and needs a new magic.
struct Header {
  char magic[8];
  uint64_t key;
  uint64_t frames;
  uint64_t checksum;  // of the sample bytes
};

// FNV-1a, with the running hash passed in so that calls can be chained.
uint64_t Fold(uint64_t hash, const void* bytes, size_t size) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (size_t k = 0; k < size; ++k) {
    hash ^= p[k];
    hash *= kFnvPrime;
  }
  return hash;
}

// Four lanes of 64-bit words: a music loop is megabytes, and this runs on every start.
uint64_t Checksum(const float* samples, size_t count) {
  // Different seeds keep the lanes distinct even when they are fed the same words.
  uint64_t lanes[4] = {kFnvOffset, kFnvOffset ^ 1, kFnvOffset ^ 2, kFnvOffset ^ 3};
  const size_t bytes = count * sizeof(float);
  const auto* p = reinterpret_cast<const unsigned char*>(samples);
  size_t k = 0;
  for (; k + 32 <= bytes; k += 32)
    for (int lane = 0; lane < 4; ++lane) {
      uint64_t word;
      std::memcpy(&word, p + k + 8 * lane, sizeof word);
      lanes[lane] = (lanes[lane] ^ word) * kFnvPrime;
    }
  // Takes the bytes that do not fill a 32-byte round: 10 floats are 40 bytes, one round and 8
  // bytes left for Fold.
  uint64_t hash = Fold(kFnvOffset, p + k, bytes - k);
  for (uint64_t lane : lanes) hash = (hash ^ lane) * kFnvPrime;
  return hash;
}

std::filesystem::path FileOf(uint64_t key) {
  char name[40];
  std::snprintf(name, sizeof name, "clip-%016llx.bin", static_cast<unsigned long long>(key));
  return PersistentData::Directory() / "cache" / name;
}

}  // namespace

// The magic is part of the hash, so bumping it also changes the file names and old files are no
// longer looked up.
ClipCache::Key::Key(const char* kind) : hash_(Fold(kFnvOffset, kMagic, sizeof kMagic)) { Add(kind, std::strlen(kind)); }

ClipCache::Key& ClipCache::Key::Add(const void* bytes, size_t size) {
  hash_ = Fold(hash_, bytes, size);
  return *this;
}

std::optional<std::vector<float>> ClipCache::Read(const Key& key) {
  const std::filesystem::path file = FileOf(key.value());
  if (!FileIO::Exists(file)) return std::nullopt;
  // Read straight into the samples: no copy of megabytes through a string.
  std::ifstream in(file, std::ios::binary);
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (!in || ec) {
    Log::Warning("Sound cache file " + file.string() + " is unreadable; making the sound again");
    return std::nullopt;
  }
  Header header{};
  const bool whole = size >= sizeof header && in.read(reinterpret_cast<char*>(&header), sizeof header);
  // Subtracted only when a full header was read; on a shorter file the unsigned result would wrap
  // to a huge number.
  const uintmax_t payload = whole ? size - sizeof header : 0;
  // The frame count is capped before the vector is sized, so a damaged header cannot demand a huge
  // allocation. A header claiming 100 frames needs exactly 400 bytes after it.
  if (!whole || std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.key != key.value() ||
      header.frames > kMaxFrames || payload != header.frames * sizeof(float)) {
    Log::Warning("Sound cache file " + file.string() + " is not one of ours or is torn; making the sound again");
    return std::nullopt;
  }
  std::vector<float> samples(header.frames);
  if (!in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(payload))) {
    Log::Warning("Sound cache file " + file.string() + " is unreadable; making the sound again");
    return std::nullopt;
  }
  if (Checksum(samples.data(), samples.size()) != header.checksum) {
    Log::Warning("Sound cache file " + file.string() + " was altered; making the sound again");
    return std::nullopt;
  }
  return samples;
}

void ClipCache::Write(const Key& key, const std::vector<float>& samples) {
  const Header header{{kMagic[0], kMagic[1], kMagic[2], kMagic[3], kMagic[4], kMagic[5], kMagic[6], kMagic[7]},
                      key.value(), samples.size(), Checksum(samples.data(), samples.size())};
  std::string bytes(sizeof header + samples.size() * sizeof(float), '\0');
  std::memcpy(bytes.data(), &header, sizeof header);
  // An empty vector may return a null data(), which memcpy must not be given even for zero bytes.
  if (!samples.empty()) std::memcpy(bytes.data() + sizeof header, samples.data(), samples.size() * sizeof(float));
  const std::filesystem::path file = FileOf(key.value());
  std::error_code ec;
  // The error code is not checked here: without the folder the write below fails and reports it.
  std::filesystem::create_directories(file.parent_path(), ec);
  std::string error;
  if (!FileIO::WriteAtomically(file, bytes, &error)) {
    static bool told = false;
    if (!told) Log::Warning("Sound cache not written (" + error + "); sounds are made on every start");
    told = true;
  }
}

}  // namespace mtb
