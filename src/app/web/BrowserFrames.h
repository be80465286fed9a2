#pragma once
#include <functional>

namespace mtb::app {

// Hands the game's frames to the browser, which must get its main thread back between them:
// `frame` runs once per display refresh (requestAnimationFrame) with the real seconds since the
// previous one (at most 0.25, as the desktop loop caps them), until it returns false. Does not
// return: the page keeps running (and sets Module.mtbPlaying, so it knows the game is up).
[[noreturn]] void RunBrowserFrames(std::function<bool(float seconds)> frame);

}  // namespace mtb::app
