#include "platform/core/HostYield.h"

#include <emscripten.h>

// web/library_mtb.js: whether a headless command of the page runs and one of its fetches is out.
extern "C" int mtb_page_command_waits_for_fetch();

namespace mtb {

// Called straight from Engine::Frame, so that ASYNCIFY's analysis finds every loop of frames
// above it by direct calls alone (the build ignores indirect calls, which keeps the rest of the
// game uninstrumented and fast).
void YieldToHostBetweenFrames() {
  if (mtb_page_command_waits_for_fetch()) emscripten_sleep(0);
}

}  // namespace mtb
