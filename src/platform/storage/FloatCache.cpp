/*
 * Stores float arrays as a header followed by the raw values, in files named by a hash of their
 * inputs. Read trusts nothing until the magic, key, count, file size and checksum all agree; any
 * mismatch gives nullopt, with a warning unless the file is simply absent. Write builds the whole
 * file in memory, hands it to FileIO for atomic replacement, and after a success prunes older
 * files of the same kind. Values are kept in the machine's own byte order.
 */
#include "platform/storage/FloatCache.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PersistentData.h"

namespace mtb {
namespace {

// The standard 64-bit FNV starting value and multiplier. Changing either changes file names and
// checksums, so existing cache files would no longer be used.
constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull, kFnvPrime = 0x100000001b3ull;

// Copied to and from disk as it lies in memory: 32 bytes without padding, so reordering or
// resizing a field makes existing files unreadable.
struct Header {
  char magic[8];
  uint64_t key;
  uint64_t count;
  uint64_t checksum;  // of the value bytes
};

// FNV-1a, one byte at a time. The running hash goes in and comes out, so calls can be chained, and
// zero bytes leave it unchanged.
uint64_t Fold(uint64_t hash, const void* bytes, size_t size) {
  const auto* p = static_cast<const unsigned char*>(bytes);
  for (size_t k = 0; k < size; ++k) {
    hash ^= p[k];
    hash *= kFnvPrime;
  }
  return hash;
}

// Four lanes of 64-bit words: a music loop is megabytes, and this runs on every start.
uint64_t Checksum(const float* values, size_t count) {
  // Different starting values keep the lanes apart, so equal words in two lanes do not give equal
  // results.
  uint64_t lanes[4] = {kFnvOffset, kFnvOffset ^ 1, kFnvOffset ^ 2, kFnvOffset ^ 3};
  const size_t bytes = count * sizeof(float);
  const auto* p = reinterpret_cast<const unsigned char*>(values);
  size_t k = 0;
  // Ten floats are 40 bytes: one round takes 32, and Fold takes the last 8.
  for (; k + 32 <= bytes; k += 32)
    for (int lane = 0; lane < 4; ++lane) {
      uint64_t word;
      // memcpy because floats need not be aligned for a 64-bit read.
      std::memcpy(&word, p + k + 8 * lane, sizeof word);
      lanes[lane] = (lanes[lane] ^ word) * kFnvPrime;
    }
  uint64_t hash = Fold(kFnvOffset, p + k, bytes - k);
  for (uint64_t lane : lanes) hash = (hash ^ lane) * kFnvPrime;
  return hash;
}

std::filesystem::path FileOf(const FloatCache::Kind& kind, uint64_t key) {
  char name[80];
  std::snprintf(name, sizeof name, "%s-%016llx.bin", kind.filePrefix, static_cast<unsigned long long>(key));
  return PersistentData::Directory() / "cache" / name;
}

// Only the kind's newest keptFiles files stay, `kept` among them.
void Prune(const FloatCache::Kind& kind, const std::filesystem::path& kept) {
  if (kind.keptFiles == 0) return;
  const std::string prefix = std::string(kind.filePrefix) + "-";
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(kept.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    // The file just written is left out of the list, so it cannot be deleted even if its timestamp
    // ties with another or is older.
    if (name.rfind(prefix, 0) != 0 || entry.path().extension() != ".bin" || entry.path() == kept) continue;
    files.emplace_back(entry.last_write_time(ec), entry.path());
  }
  if (files.size() < kind.keptFiles) return;
  std::sort(files.begin(), files.end());
  // Oldest first, leaving one place for `kept`. With keptFiles 3 and four others, k + 2 < 4
  // removes two, and two plus `kept` remain.
  for (size_t k = 0; k + kind.keptFiles - 1 < files.size(); ++k) FileIO::Remove(files[k].second);
}

// False when the file ends first (it shrank since it was measured) or on an error.
bool ReadAll(int fd, void* into, size_t size) {
  auto* p = static_cast<char*>(into);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void Warn(const FloatCache::Kind& kind, const std::filesystem::path& file, std::string_view what) {
  Log::Warning(std::string(kind.noun) + " cache file " + file.string() + " " + std::string(what) + "; " + kind.remedy);
}

}  // namespace

// The magic starts the hash, so bumping it also changes the file names, and files made the old way
// are no longer looked up.
FloatCache::Key::Key(const Kind& kind) : hash_(Fold(kFnvOffset, kind.magic, sizeof kind.magic)) {}

// Order matters: the same values added in another order give another key. Floats count by their
// bits, so 0.0 and -0.0 differ.
FloatCache::Key& FloatCache::Key::Add(const void* bytes, size_t size) {
  hash_ = Fold(hash_, bytes, size);
  return *this;
}

std::optional<std::vector<float>> FloatCache::Read(const Kind& kind, const Key& key) {
  const std::filesystem::path file = FileOf(kind, key.value());
  // Opened, not asked after first: a start reads a few of these. Read straight into the values,
  // no copy of megabytes through a string.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) Warn(kind, file, "is unreadable");  // absent: made anew
    return std::nullopt;
  }
  // Closes the descriptor on every return below.
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    Warn(kind, file, "is unreadable");
    return std::nullopt;
  }
  const auto size = static_cast<uintmax_t>(info.st_size);
  Header header{};
  const bool whole = size >= sizeof header && ReadAll(fd, &header, sizeof header);
  const uintmax_t payload = whole ? size - sizeof header : 0;
  // The count is checked against maxCount before it is multiplied or used to allocate, so a
  // damaged header cannot ask for a huge array. The size must then match exactly: 100 floats need
  // a file of 432 bytes.
  if (!whole || std::memcmp(header.magic, kind.magic, sizeof kind.magic) != 0 || header.key != key.value() ||
      header.count > kind.maxCount || payload != header.count * sizeof(float)) {
    Warn(kind, file, "is not one of ours or is torn");
    return std::nullopt;
  }
  std::vector<float> values(header.count);
  if (!ReadAll(fd, values.data(), static_cast<size_t>(payload))) {
    Warn(kind, file, "is unreadable");
    return std::nullopt;
  }
  if (Checksum(values.data(), values.size()) != header.checksum) {
    Warn(kind, file, "was altered");
    return std::nullopt;
  }
  return values;
}

void FloatCache::Write(const Kind& kind, const Key& key, const std::vector<float>& values) {
  Header header{};
  std::memcpy(header.magic, kind.magic, sizeof header.magic);
  header.key = key.value();
  header.count = values.size();
  header.checksum = Checksum(values.data(), values.size());
  std::string bytes(sizeof header + values.size() * sizeof(float), '\0');
  std::memcpy(bytes.data(), &header, sizeof header);
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!values.empty()) std::memcpy(bytes.data() + sizeof header, values.data(), values.size() * sizeof(float));
  const std::filesystem::path file = FileOf(kind, key.value());
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::string error;
  if (!FileIO::WriteAtomically(file, bytes, &error)) {
    static std::set<std::string> told;  // kinds already warned about in this process
    // insert reports true only for a prefix not seen before, which limits the warning to one per
    // kind.
    if (told.insert(kind.filePrefix).second)
      Log::Warning(std::string(kind.noun) + " cache not written (" + error + "); " + kind.unwritten);
    return;
  }
  Prune(kind, file);
}

}  // namespace mtb
