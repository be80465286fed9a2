#pragma once
#include <filesystem>

namespace mtb {

// Makes a replaced or deleted file durable, the platform's way. On a disk: the written file and
// then its directory entry are flushed (fsync). In the browser the data directory lives in memory
// and AfterChange copies it to the browser's persistent storage (asynchronously; a failure is
// logged and the game goes on); there is nothing to flush before that. FileIO calls FlushFile
// before it renames a written file into place, FlushDirectory after, and AfterChange after every
// atomic replacement and deletion.
class StorageSync {
 public:
  // False (with errno set) when the data could not be flushed.
  static bool FlushFile(int fd);
  // Best effort: some file systems refuse to sync a directory, and the file itself is safe.
  static void FlushDirectory(const std::filesystem::path& dir);
  static void AfterChange(const std::filesystem::path& file);
};

}  // namespace mtb
