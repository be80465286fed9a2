/*
 * Drives the game from the browser's own loop, handing each frame the seconds since the last until
 * the callback returns false.
 */
#include "app/web/BrowserFrames.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace mtb::app {
namespace {

struct Frames {
  std::function<bool(float)> frame;
  double lastMs = 0;
};

void OneFrame(void* data) {
  auto* frames = static_cast<Frames*>(data);
  const double now = emscripten_get_now();
  // The first frame has no earlier time and takes 1/60 s; a 3 s gap counts as 0.25 s.
  const double seconds = frames->lastMs > 0 ? std::clamp((now - frames->lastMs) / 1000.0, 0.0, 0.25) : 1.0 / 60.0;
  frames->lastMs = now;
  if (!frames->frame(static_cast<float>(seconds))) {
    emscripten_cancel_main_loop();
    std::fflush(stdout);
    EM_ASM({ if (Module.mtbGameEnded) Module.mtbGameEnded(); });
  }
}

}  // namespace

void RunBrowserFrames(std::function<bool(float seconds)> frame) {
  // Lives as long as the page: the loop below never hands control back to main's caller.
  auto* frames = new Frames{std::move(frame)};
  EM_ASM({ Module.mtbPlaying = true; if (Module.mtbFollowSize) Module.mtbFollowSize(); });
  // The 0 leaves the pace to requestAnimationFrame; the 1 makes this call leave by a throw.
  emscripten_set_main_loop_arg(OneFrame, frames, 0, 1);
  __builtin_unreachable();
}

}  // namespace mtb::app
