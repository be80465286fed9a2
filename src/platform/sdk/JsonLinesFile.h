#pragma once
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

namespace mtb {

// An append-only file of JSON lines that anyone can read while the game runs: each line is
// written whole and flushed at once. A last line left torn by a crash is ended first, so the
// next line starts on a line of its own.
class JsonLinesFile {
 public:
  JsonLinesFile() = default;
  ~JsonLinesFile() { Close(); }
  JsonLinesFile(const JsonLinesFile&) = delete;
  JsonLinesFile& operator=(const JsonLinesFile&) = delete;

  // A file already larger than `rotateBytes` is kept as "<file>.1" (replacing an older one) and a
  // new one is started, so the log never grows without end on a phone.
  bool Open(const std::filesystem::path& file, std::string* error = nullptr, uintmax_t rotateBytes = kRotateBytes);
  static constexpr uintmax_t kRotateBytes = 16u << 20;
  bool isOpen() const { return file_ != nullptr; }
  // `line` without its newline.
  bool Append(std::string_view line);
  void Close();

 private:
  std::FILE* file_ = nullptr;
};

// Timestamps and ids shared by the SDK layers' files.
namespace sdk_time {
// Now in UTC as ISO 8601 with milliseconds: "2026-12-24T09:01:46.123Z".
void AppendUtcNow(std::string& out);
}

// 32 lower-case hex digits, new for every run (engine).
const std::string& RunSessionId();

// Appends `text` as a JSON string (quoted, escaped).
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace mtb
