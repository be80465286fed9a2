// What the page (web/mtb-page.js) tells the game about the browser tab.
#include <SDL.h>
#include <emscripten.h>

#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/SceneQuery.h"
#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "content/kit/GamePlayScene.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

extern "C" {

// One mtb command line from the page (its words separated by the unit separator, \x1f), run as
// main would run it. The page calls it through ccall's async mode: a command that waits on the
// browser (a web answer) hands the main thread back between its frames, and the page's promise
// resolves with the exit status once the command ends.
EMSCRIPTEN_KEEPALIVE int MtbRunCommand(const char* words) {
  std::vector<std::string> args{"mtb"};
  for (const char* at = words;; ++at) {
    if (*at == '\x1f' || *at == '\0') {
      if (at != words) args.emplace_back(words, at);
      if (*at == '\0') break;
      words = at + 1;
    }
  }
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  return mtb::app::Main(static_cast<int>(args.size()), argv.data());
}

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

// The ridden bike of the race being played, for tests in the browser: "speed yaw pedal steer"
// (km/h; degrees about the vertical; the controls' Vertical and Horizontal, -1…1), empty when no
// race is being played.
EMSCRIPTEN_KEEPALIVE const char* MtbPlayerBike() {
  static std::string state;
  state.clear();
  if (!mtb::Engine::TryCurrent() || mtb::SceneManager::GetActiveScene().name != mtb::GamePlayScene::kSceneName)
    return state.c_str();
  std::string error;
  const auto race = mtb::GamePlayScene::PlayedRace(error);
  const mtb::bicycle_code* bike = race ? race->player.bike : nullptr;
  const mtb::controlHub* hub = race ? race->player.hub : nullptr;
  if (!bike || !hub) return state.c_str();
  state = std::to_string(bike->bikeSpeed) + " " + std::to_string(bike->transform()->eulerAngles().y) + " " +
          std::to_string(hub->Vertical) + " " + std::to_string(hub->Horizontal);
  return state.c_str();
}
}
