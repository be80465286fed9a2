#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace mtb {

// Whole-file reads and atomic replacement. A replacement is written to "<file>.tmp", flushed to
// disk and renamed over the file, so a crash or a full disk leaves either the old or the new file,
// never half of one; on failure the old file is untouched and `error` says why.
class FileIO {
 public:
  static std::optional<std::string> Read(const std::filesystem::path& file, std::string* error = nullptr);
  static bool WriteAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error = nullptr);
  static bool Exists(const std::filesystem::path& file);
  static bool Remove(const std::filesystem::path& file, std::string* error = nullptr);
};

}  // namespace mtb
