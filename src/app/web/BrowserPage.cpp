// What the page (web/mtb-page.js) tells the game about the browser tab.
#include <SDL.h>
#include <emscripten.h>

#include <string>

#include "app/SceneQuery.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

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

// For tests and bug reports from the browser's console: the active scene's name, and where a
// control is on the page ("x y" in CSS pixels from the top left, empty when it is not found or
// not active), so a synthetic touch can press it.
EMSCRIPTEN_KEEPALIVE const char* MtbActiveScene() {
  static std::string name;
  name = mtb::Engine::TryCurrent() ? mtb::SceneManager::GetActiveScene().name : "";
  return name.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* MtbControlCentre(const char* path) {
  static std::string where;
  where.clear();
  if (!mtb::Engine::TryCurrent()) return where.c_str();
  mtb::GameObject* object = mtb::app::SceneQuery::Find(path);
  auto* rect = object && object->activeInHierarchy() ? object->GetComponent<mtb::RectTransform>() : nullptr;
  const mtb::Canvas* canvas = rect ? mtb::Canvas::Of(object) : nullptr;
  if (!canvas) return where.c_str();
  const auto corners = rect->GetWorldCorners();
  const mtb::Vector2 centre = (canvas->WorldToScreen(corners[0]) + canvas->WorldToScreen(corners[2])) * 0.5f;
  // Screen pixels count up from the bottom in device pixels; the page counts CSS pixels down.
  const double ratio = EM_ASM_DOUBLE({ return window.devicePixelRatio || 1; });
  where = std::to_string(centre.x / ratio) + " " + std::to_string((mtb::Screen::height() - centre.y) / ratio);
  return where.c_str();
}
}

