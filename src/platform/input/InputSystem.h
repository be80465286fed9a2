#pragma once
#include <array>
#include <bitset>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/InputEvent.h"
#include "platform/input/ScriptedInput.h"

namespace mtb {

struct AxisBinding {
  std::string name;
  std::vector<KeyCode> negative;
  std::vector<KeyCode> positive;
  float sensitivity = 3;  // units per second towards a pressed key
  float gravity = 3;      // units per second back to 0 when released
  bool snap = true;       // jump to 0 when the opposite key is pressed
};

// The engine-side input state behind Input.
class InputSystem final : public EngineSystem {
 public:
  InputSystem();

  void AddSource(std::unique_ptr<InputSource> source);
  ScriptedInput& Scripted();
  void Inject(const InputEvent& event) { injected_.push_back(event); }

  void BeforeUpdate(float unscaledDt) override;

  bool held(KeyCode key) const { return held_[Index(key)]; }
  bool down(KeyCode key) const { return down_[Index(key)]; }
  bool up(KeyCode key) const { return up_[Index(key)]; }
  bool anyHeld() const { return held_.any(); }
  float Axis(std::string_view name, bool raw) const;
  void ResetAxes();
  const Vector2& pointer() const { return pointer_; }
  int gamepads() const { return gamepads_; }
  float gamepadAxis(GamepadAxis axis) const;  // dead zone applied
  bool gamepadHeld(GamepadButton button) const { return padHeld_[static_cast<size_t>(button)]; }
  bool gamepadDown(GamepadButton button) const { return padDown_[static_cast<size_t>(button)]; }
  // Everything sampled this frame, in order (the UI reads the pointer presses from it).
  const std::vector<InputEvent>& events() const { return events_; }

 private:
  static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
  float Raw(const AxisBinding& axis) const;

  std::vector<std::unique_ptr<InputSource>> sources_;
  ScriptedInput* scripted_ = nullptr;
  std::vector<InputEvent> events_;
  std::vector<InputEvent> injected_;
  std::bitset<kKeyCodeCount> held_, down_, up_;
  std::vector<AxisBinding> axes_;
  std::vector<float> axisValues_;
  Vector2 pointer_ = Vector2::zero;
  std::vector<int> pointersDown_;  // pointer ids
  int gamepads_ = 0;
  std::array<float, static_cast<size_t>(GamepadAxis::Count)> padAxes_{};
  std::bitset<static_cast<size_t>(GamepadButton::Count)> padHeld_, padDown_;
};

}  // namespace mtb
