#pragma once
// Shared by the benchmark programs that write files: a data directory of the benchmark's own,
// set as the persistent data folder for its life and removed after.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/storage/PersistentData.h"

namespace mtb::bench {

class BenchDirectory {
 public:
  // `name` tells the benchmarks' folders apart in the temporary directory ("ads", "kit").
  explicit BenchDirectory(const std::string& name) {
    path_ = std::filesystem::temp_directory_path() / ("mtb-" + name + "-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
    PersistentData::SetDirectory(path_);
  }
  ~BenchDirectory() {
    PersistentData::ClearOverride();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  BenchDirectory(const BenchDirectory&) = delete;
  BenchDirectory& operator=(const BenchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace mtb::bench
