// Every test program runs with the source tree's assets, without a sound device, with the outside
// services' addresses on a closed loopback port and on a data directory of its own, whatever the
// shell that started it has set: a test must never touch the player's real save, nor meet another
// test program's game lock.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {
const std::filesystem::path& OwnDataDirectory() {
  static const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("mtb-test-data-" + std::to_string(::getpid()));
  return dir;
}

const bool g_environment = [] {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  ::setenv("MTB_DATA_DIR", OwnDataDirectory().c_str(), 1);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(OwnDataDirectory(), ignored);
  });
#ifdef MTB_DEFAULT_ASSETS_DIR
  ::setenv("MTB_ASSETS_DIR", MTB_DEFAULT_ASSETS_DIR, 0);
  // Outside services point at a closed loopback port: tests reach only servers they start.
  ::setenv("MTB_CONFIG", MTB_DEFAULT_ASSETS_DIR "/../tests/support/offline-config.json", 0);
#endif
  return true;
}();
}  // namespace

namespace mtb::test {
// Referenced by the fixture so the linker keeps this file in every test program.
bool EnvironmentReady() { return g_environment; }
}  // namespace mtb::test
