#pragma once
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/math/Vector2.h"

namespace mtb {

// The controls of a game controller, named by their place on a common pad.
enum class GamepadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
enum class GamepadButton { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DPadUp, DPadDown, DPadLeft, DPadRight, Count };

// One change of a key, a pointer or a game controller, as a backend reports it. Pointer
// positions are screen pixels with the origin at the bottom left; pointerId tells the pointers
// apart (kMousePointer for the mouse, each finger on a touch screen its own id from 1 while it
// is down). Stick axes run -1…1 (x right, y up), triggers 0…1, before any dead zone.
struct InputEvent {
  enum class Kind {
    KeyDown, KeyUp, PointerDown, PointerUp, PointerMove,
    GamepadConnected, GamepadDisconnected, GamepadAxisMoved, GamepadButtonDown, GamepadButtonUp
  };
  Kind kind = Kind::KeyDown;
  KeyCode key = KeyCode::None;
  Vector2 position = Vector2::zero;
  GamepadAxis axis = GamepadAxis::LeftX;
  GamepadButton button = GamepadButton::A;
  float value = 0;
  int pointerId = 0;

  static constexpr int kMousePointer = 0;
};

// Where input comes from: a desktop window, a phone, or a script. Polled once per frame.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(std::vector<InputEvent>& events) = 0;
};

}  // namespace mtb
