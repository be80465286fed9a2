#pragma once
#include <filesystem>
#include <string>

namespace mtb {

// One game per persistent data directory: an advisory lock on "<directory>/mtb.lock", held for
// as long as this object lives. Two games on one directory would each hold the save in memory and
// write it whole, so the second one's writes would undo the first one's progress. The kernel drops
// the lock when the process ends, however it ends, so a killed game never leaves a stale lock.
class DataDirectoryLock {
 public:
  DataDirectoryLock() = default;
  ~DataDirectoryLock() { Release(); }
  DataDirectoryLock(const DataDirectoryLock&) = delete;
  DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

  // Creates the directory when missing. False, with a one-line reason in `error`, when the
  // directory cannot be used (not a directory, not writable) or another process holds the lock.
  bool Acquire(const std::filesystem::path& directory, std::string* error = nullptr);
  void Release();
  bool held() const { return fd_ >= 0; }

  static constexpr const char* kFileName = "mtb.lock";

 private:
  int fd_ = -1;
};

}  // namespace mtb
