// Every test program runs with the source tree's assets and without a sound device, whatever
// the shell that started it has set.
#include <cstdlib>

namespace {
const bool g_environment = [] {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
#ifdef MTB_DEFAULT_ASSETS_DIR
  ::setenv("MTB_ASSETS_DIR", MTB_DEFAULT_ASSETS_DIR, 0);
#endif
  return true;
}();
}  // namespace

namespace mtb::test {
// Referenced by the fixture so the linker keeps this file in every test program.
bool EnvironmentReady() { return g_environment; }
}  // namespace mtb::test
