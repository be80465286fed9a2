#pragma once

namespace mtb {

// Lets the host run between two frames of a loop that holds the thread. In the browser a headless
// command of the page runs its frames in one go: while a web request it made is out, this hands
// the main thread back to the browser so the answer can arrive (the game in the canvas runs on
// the browser's own frames and never waits here). Natively it does nothing.
#ifdef __EMSCRIPTEN__
void YieldToHostBetweenFrames();
#else
inline void YieldToHostBetweenFrames() {}
#endif

}  // namespace mtb
