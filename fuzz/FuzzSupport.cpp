#include "FuzzSupport.h"

#include <system_error>

#include <unistd.h>

#include "platform/core/Log.h"
#include "platform/storage/PersistentData.h"

namespace mtb::fuzz {

const std::filesystem::path& Prepare() {
  static const std::filesystem::path directory = [] {
    Log::SetEcho(false);
    std::error_code ec;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ec) || ::access(base.c_str(), W_OK) != 0)
      base = std::filesystem::temp_directory_path();
    std::filesystem::path dir = base / ("mtb-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir, ec);
    PersistentData::SetDirectory(dir);
    // Removed when the process ends normally; a crashing run leaves it for a look.
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(PersistentData::Directory(), ignored);
    });
    return dir;
  }();
  // Lines kept from the last input would look like a leak to libFuzzer, which then checks every
  // input for leaks at a hundredth of the speed.
  Log::Clear();
  return directory;
}

}  // namespace mtb::fuzz
