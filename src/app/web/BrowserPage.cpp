// What the page (web/mtb-page.js) tells the game about the browser tab.
#include <SDL.h>
#include <emscripten.h>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"

extern "C" {

// A hidden tab is the application going to the background: the game pauses as a phone's would,
// and resumes when the tab shows again.
EMSCRIPTEN_KEEPALIVE void MtbPageVisibility(int visible) {
  if (!mtb::Engine::TryCurrent()) return;  // no game running (a command ended, or not started)
  const bool paused = visible == 0;
  if (paused != mtb::Application::isPaused()) mtb::Application::Pause(paused);
}

// The page's size in CSS pixels: the game's window takes it, and SDL sizes the canvas's drawing
// buffer in device pixels (the window allows high DPI), so a phone's screen is drawn sharp.
EMSCRIPTEN_KEEPALIVE void MtbPageResized(int cssWidth, int cssHeight) {
  if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_SetWindowSize(window, cssWidth, cssHeight);
}
}
