#pragma once
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/math/Vector2.h"

namespace mtb {

// One change of a key or the pointer, as a backend reports it. Pointer positions are screen
// pixels with the origin at the bottom left.
struct InputEvent {
  enum class Kind { KeyDown, KeyUp, PointerDown, PointerUp, PointerMove };
  Kind kind = Kind::KeyDown;
  KeyCode key = KeyCode::None;
  Vector2 position = Vector2::zero;
};

// Where input comes from: a desktop window, a phone, or a script. Polled once per frame.
class InputSource {
 public:
  virtual ~InputSource() = default;
  virtual void Poll(std::vector<InputEvent>& events) = 0;
};

}  // namespace mtb
