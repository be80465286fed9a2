#pragma once
#include <filesystem>

namespace mtb::app {

// A fresh directory under the system's temporary one, removed with everything in it at the end:
// where a replay of a level of the game keeps the save and settings it plays in.
class ScratchDirectory {
 public:
  ScratchDirectory();  // throws std::runtime_error when none can be made
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace mtb::app
