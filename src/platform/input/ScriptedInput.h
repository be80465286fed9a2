#pragma once
#include <vector>

#include "platform/input/InputEvent.h"

namespace mtb {

// Input for tests and headless runs: keys pressed now or at a game time and held for a while,
// and pointer presses at a position (the mouse, or a finger by its pointer id).
class ScriptedInput final : public InputSource {
 public:
  void Press(KeyCode key);
  void Release(KeyCode key);
  // Pressed at the next sampling and released at the one after: down for exactly one frame.
  void Tap(KeyCode key);
  // Pressed at game time `atSeconds` and released holdSeconds later (one frame when <= 0).
  void Schedule(double atSeconds, KeyCode key, double holdSeconds);

  void PointerDown(const Vector2& position, int pointerId = InputEvent::kMousePointer);
  void PointerUp(const Vector2& position, int pointerId = InputEvent::kMousePointer);
  void PointerMove(const Vector2& position, int pointerId = InputEvent::kMousePointer);

  void Poll(std::vector<InputEvent>& events) override;
  bool HasPending() const { return !timeline_.empty() || !immediate_.empty() || !nextFrame_.empty(); }

 private:
  struct Timed {
    double at;
    KeyCode key;
    bool press;
    bool releaseNextFrame;
  };
  std::vector<InputEvent> immediate_;
  std::vector<InputEvent> nextFrame_;
  std::vector<Timed> timeline_;
};

}  // namespace mtb
