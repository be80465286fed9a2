/*
 * Turns each frame's input events into the key, axis, pointer and pad state that the static Input
 * functions read. BeforeUpdate clears the one-frame edges, polls the sources in the order they
 * were added, appends the injected events and folds the whole list, in order, into held state and
 * edges. Only then do the ramped axes move, since they follow the keys held at the end of the
 * list. The Input functions look up the current engine's system on every call, so each engine has
 * its own state.
 */
#include "platform/input/InputSystem.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/math/Mathf.h"

namespace mtb {

InputSystem::InputSystem() {
  axes_.push_back({"Horizontal", {KeyCode::LeftArrow, KeyCode::A}, {KeyCode::RightArrow, KeyCode::D}});
  axes_.push_back({"Vertical", {KeyCode::DownArrow, KeyCode::S}, {KeyCode::UpArrow, KeyCode::W}});
  // Runs parallel to axes_: entry i is the ramped value of axes_[i], so the two must keep the same
  // size.
  axisValues_.assign(axes_.size(), 0.0f);
}

void InputSystem::AddSource(std::unique_ptr<InputSource> source) { sources_.push_back(std::move(source)); }

ScriptedInput& InputSystem::Scripted() {
  if (!scripted_) {
    auto source = std::make_unique<ScriptedInput>();
    // sources_ owns the object and scripted_ only borrows it; growing the vector moves the
    // unique_ptr, not the object, so the pointer stays valid.
    scripted_ = source.get();
    sources_.push_back(std::move(source));
  }
  return *scripted_;
}

void InputSystem::BeforeUpdate(float unscaledDt) {
  // Edges last for one frame, while held_ and padHeld_ carry over.
  down_.reset();
  up_.reset();
  padDown_.reset();
  events_.clear();
  for (const auto& source : sources_) source->Poll(events_);
  // Injected events come after the polled ones, so they win where both change the same key.
  events_.insert(events_.end(), injected_.begin(), injected_.end());
  injected_.clear();
  for (const InputEvent& e : events_) {
    switch (e.kind) {
      case InputEvent::Kind::KeyDown:
        // The edge needs the key to have been up, so a repeated KeyDown adds none. A press and
        // release within one frame sets both edges and leaves the key not held.
        if (!held_[Index(e.key)]) down_[Index(e.key)] = true;
        held_[Index(e.key)] = true;
        break;
      case InputEvent::Kind::KeyUp:
        if (held_[Index(e.key)]) up_[Index(e.key)] = true;
        held_[Index(e.key)] = false;
        break;
      // Mouse0 is held while any pointer is down (a mouse button or one finger of several).
      case InputEvent::Kind::PointerDown:
        pointer_ = e.position;
        if (std::find(pointersDown_.begin(), pointersDown_.end(), e.pointerId) == pointersDown_.end())
          pointersDown_.push_back(e.pointerId);
        if (!held_[Index(KeyCode::Mouse0)]) down_[Index(KeyCode::Mouse0)] = true;
        held_[Index(KeyCode::Mouse0)] = true;
        break;
      case InputEvent::Kind::PointerUp:
        pointer_ = e.position;
        std::erase(pointersDown_, e.pointerId);
        // With pointers 1 and 2 down, lifting 1 leaves {2}: Mouse0 stays held and no up edge is
        // set until 2 lifts as well.
        if (pointersDown_.empty()) {
          if (held_[Index(KeyCode::Mouse0)]) up_[Index(KeyCode::Mouse0)] = true;
          held_[Index(KeyCode::Mouse0)] = false;
        }
        break;
      case InputEvent::Kind::PointerMove:
        pointer_ = e.position;
        break;
      case InputEvent::Kind::GamepadConnected:
        ++gamepads_;
        break;
      case InputEvent::Kind::GamepadDisconnected:
        gamepads_ = std::max(0, gamepads_ - 1);
        // All pads write to one shared set of axes and buttons, so it is cleared only when the
        // last one goes.
        if (gamepads_ == 0) {
          padAxes_.fill(0.0f);
          padHeld_.reset();
        }
        break;
      case InputEvent::Kind::GamepadAxisMoved:
        padAxes_[static_cast<size_t>(e.axis)] = Mathf::Clamp(e.value, -1.0f, 1.0f);
        break;
      case InputEvent::Kind::GamepadButtonDown:
        if (!padHeld_[static_cast<size_t>(e.button)]) padDown_[static_cast<size_t>(e.button)] = true;
        padHeld_[static_cast<size_t>(e.button)] = true;
        break;
      case InputEvent::Kind::GamepadButtonUp:
        padHeld_[static_cast<size_t>(e.button)] = false;
        break;
    }
  }
  for (size_t i = 0; i < axes_.size(); ++i) {
    const AxisBinding& axis = axes_[i];
    const float target = Raw(axis);
    float& value = axisValues_[i];
    if (target != 0) {
      // With value 0.8 and the opposite key pressed, the value drops to 0 and then moves in the
      // same frame: at 3 per second and 0.02 s it ends at -0.06.
      if (axis.snap && value != 0 && Mathf::Sign(value) != Mathf::Sign(target)) value = 0;
      value = Mathf::MoveTowards(value, target, axis.sensitivity * unscaledDt);
    } else {
      value = Mathf::MoveTowards(value, 0.0f, axis.gravity * unscaledDt);
    }
  }
}

// Each side counts once: LeftArrow and A together still give -1, while LeftArrow and D cancel to
// 0, which BeforeUpdate treats like a release.
float InputSystem::Raw(const AxisBinding& axis) const {
  float raw = 0;
  for (KeyCode k : axis.negative)
    if (held(k)) {
      raw -= 1;
      break;
    }
  for (KeyCode k : axis.positive)
    if (held(k)) {
      raw += 1;
      break;
    }
  return raw;
}

float InputSystem::Axis(std::string_view name, bool raw) const {
  for (size_t i = 0; i < axes_.size(); ++i)
    if (axes_[i].name == name) return raw ? Raw(axes_[i]) : axisValues_[i];
  return 0.0f;
}

float InputSystem::gamepadAxis(GamepadAxis axis) const {
  const float raw = padAxes_[static_cast<size_t>(axis)];
  const float magnitude = Mathf::Abs(raw);
  if (magnitude <= Input::kGamepadDeadZone) return 0.0f;
  // Rescaling starts from 0 at the edge of the dead zone, so there is no jump: 0.575 gives 0.425 /
  // 0.85 = 0.5, and 1 stays 1.
  return Mathf::Sign(raw) * (magnitude - Input::kGamepadDeadZone) / (1.0f - Input::kGamepadDeadZone);
}

// Clears only the ramped values. A key still held ramps up from 0 again at the next BeforeUpdate,
// and raw readings don't change.
void InputSystem::ResetAxes() { axisValues_.assign(axes_.size(), 0.0f); }

namespace {
InputSystem& System() { return Engine::Current().System<InputSystem>(); }
// Any number other than 1 or 2 reads as Mouse0.
KeyCode MouseKey(int button) {
  return button == 1 ? KeyCode::Mouse1 : button == 2 ? KeyCode::Mouse2 : KeyCode::Mouse0;
}
}  // namespace

bool Input::GetKey(KeyCode key) { return System().held(key); }
bool Input::GetKeyDown(KeyCode key) { return System().down(key); }
bool Input::GetKeyUp(KeyCode key) { return System().up(key); }
bool Input::anyKey() { return System().anyHeld(); }
float Input::GetAxis(std::string_view name) { return System().Axis(name, false); }
float Input::GetAxisRaw(std::string_view name) { return System().Axis(name, true); }
void Input::ResetInputAxes() { System().ResetAxes(); }
Vector3 Input::mousePosition() { return {System().pointer().x, System().pointer().y, 0.0f}; }
bool Input::GetMouseButton(int button) { return System().held(MouseKey(button)); }
bool Input::GetMouseButtonDown(int button) { return System().down(MouseKey(button)); }
bool Input::GetMouseButtonUp(int button) { return System().up(MouseKey(button)); }
bool Input::gamepadConnected() { return System().gamepads() > 0; }
float Input::GetGamepadAxis(GamepadAxis axis) { return System().gamepadAxis(axis); }
bool Input::GetGamepadButton(GamepadButton button) { return System().gamepadHeld(button); }
bool Input::GetGamepadButtonDown(GamepadButton button) { return System().gamepadDown(button); }
ScriptedInput& Input::Scripted() { return System().Scripted(); }

}  // namespace mtb
