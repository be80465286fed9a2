#pragma once
#include <filesystem>

namespace mtb {

// Makes a replaced or deleted file durable where the platform needs a step beyond the file
// system calls: in the browser the data directory lives in memory and is copied to the
// browser's persistent storage (asynchronously; a failure is logged and the game goes on).
// FileIO calls it after every atomic replacement and deletion.
class StorageSync {
 public:
  static void AfterChange(const std::filesystem::path& file);
};

}  // namespace mtb
