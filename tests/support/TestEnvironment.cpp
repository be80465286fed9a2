// Every test program runs with the source tree's assets, without a sound device and with the
// outside services' addresses on a closed loopback port, whatever the shell that started it has set.
#include <cstdlib>

namespace {
const bool g_environment = [] {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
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
