#pragma once
#include <string_view>

#include "platform/input/InputEvent.h"
#include "platform/input/KeyCode.h"
#include "platform/math/Vector3.h"

namespace mtb {

class ScriptedInput;

// Keys, the two virtual axes and the pointer, sampled once per frame before Update.
// "Horizontal" is left/right arrows and A/D, "Vertical" down/up arrows and S/W. Axis values ramp
// towards the keys at 3 per second, fall back at 3 per second, and snap to 0 on reversal.
class Input {
 public:
  static bool GetKey(KeyCode key);      // held
  static bool GetKeyDown(KeyCode key);  // pressed this frame
  static bool GetKeyUp(KeyCode key);    // released this frame
  static bool anyKey();
  static float GetAxis(std::string_view name);     // unknown names read 0
  static float GetAxisRaw(std::string_view name);  // -1, 0 or 1
  static void ResetInputAxes();

  static Vector3 mousePosition();
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);

  // Game controllers: whether one is plugged in, its axes past a dead zone of 0.15 (rescaled so
  // they still reach ±1, and not ramped as the key axes are), and its buttons.
  static bool gamepadConnected();
  static float GetGamepadAxis(GamepadAxis axis);
  static bool GetGamepadButton(GamepadButton button);
  static bool GetGamepadButtonDown(GamepadButton button);
  static constexpr float kGamepadDeadZone = 0.15f;

  // Installs (once) and returns the scripted source of the current engine.
  static ScriptedInput& Scripted();
};

}  // namespace mtb
