#pragma once
#include <SDL.h>

#include <functional>
#include <map>
#include <optional>

#include "platform/input/InputEvent.h"

namespace mtb {

// Everything SDL reports, turned into the engine's input events: keys, the mouse as the touch
// pointer (window units scaled to drawable pixels, y flipped to count from the bottom), finger
// touches (every finger its own pointer id, so several controls are held at once), and game
// controllers through SDL's game-controller API with hot-plug. Window events
// go to the hooks: closing, focus (the application pause), resizing and the fullscreen keys
// (F11, Alt+Enter). It is the only place the SDL event queue is read.
class SdlInputSource final : public InputSource {
 public:
  struct Hooks {
    std::function<void()> quit;
    std::function<void(bool focused)> focus;
    std::function<void()> toggleFullscreen;
    // The window's size in event units and its drawable size in pixels, for mouse scaling.
    std::function<void(int& windowW, int& windowH, int& drawableW, int& drawableH)> sizes;
  };

  explicit SdlInputSource(Hooks hooks);
  ~SdlInputSource() override;

  void Poll(std::vector<InputEvent>& events) override;
  // One SDL event, as Poll handles it (tests feed synthetic events through here or SDL's queue).
  void Handle(const SDL_Event& event, std::vector<InputEvent>& events);

  static std::optional<KeyCode> KeyFromScancode(SDL_Scancode code);
  int openControllers() const { return static_cast<int>(controllers_.size()); }

 private:
  Vector2 ToScreen(float windowX, float windowY) const;
  int FreeFingerPointerId() const;

  Hooks hooks_;
  std::map<SDL_JoystickID, SDL_GameController*> controllers_;
  std::map<SDL_FingerID, int> fingers_;  // the fingers down, by SDL's id, and their pointer ids
};

}  // namespace mtb
