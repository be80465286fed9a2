/*
 * Translates SDL's event queue into InputEvents and passes quit, focus and fullscreen requests to
 * the hooks. Poll drains the queue and Handle converts one event at a time, dropping those it has
 * no use for. Positions are turned from SDL's top-left origin into drawable pixels counted from
 * the bottom left. Two maps carry state between events: the fingers now down with their pointer
 * ids, and the open controllers by SDL instance id.
 */
#include "platform/input/sdl/SdlInputSource.h"

#include <algorithm>

namespace mtb {
namespace {

// An axis without a counterpart gives nullopt, and Handle then drops the event.
std::optional<GamepadAxis> AxisOf(Uint8 axis) {
  switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return GamepadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return GamepadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return GamepadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return GamepadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return GamepadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return GamepadAxis::RightTrigger;
    default: return std::nullopt;
  }
}

// Buttons with no counterpart, such as the guide button and the stick clicks, give nullopt and are
// dropped.
std::optional<GamepadButton> ButtonOf(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return GamepadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return GamepadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return GamepadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return GamepadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return GamepadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return GamepadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return GamepadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return GamepadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return GamepadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return GamepadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return GamepadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return GamepadButton::DPadRight;
    default: return std::nullopt;
  }
}

}  // namespace

SdlInputSource::SdlInputSource(Hooks hooks) : hooks_(std::move(hooks)) {
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // a finger is handled as a finger, not twice
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  // SDL counts subsystem initialisations, so the destructor must quit with the same flags to
  // balance this call.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

SdlInputSource::~SdlInputSource() {
  // Controllers are closed while their subsystem is still running, so this comes before the quit.
  for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

// Scancodes name physical keys, so W, A, S and D keep their places on every keyboard layout. The
// three ranges are mapped by offset, which needs KeyCode to list the letters, Alpha1 to Alpha9 and
// F1 to F12 in SDL's order: SDL_SCANCODE_D lies 3 after A and becomes KeyCode::A + 3.
std::optional<KeyCode> SdlInputSource::KeyFromScancode(SDL_Scancode code) {
  if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code - SDL_SCANCODE_A));
  if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (code - SDL_SCANCODE_1));
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (code - SDL_SCANCODE_F1));
  switch (code) {
    // SDL places 0 after 9, so it can't be part of the range that starts at 1.
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    // AC_BACK is what Android's back button sends, so it acts as Escape.
    case SDL_SCANCODE_ESCAPE: case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_SLASH: return KeyCode::Slash;
    case SDL_SCANCODE_COMMA: return KeyCode::Comma;
    case SDL_SCANCODE_PERIOD: return KeyCode::Period;
    case SDL_SCANCODE_MINUS: return KeyCode::Minus;
    case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RightBracket;
    case SDL_SCANCODE_KP_MINUS: return KeyCode::Minus;
    case SDL_SCANCODE_KP_PLUS: return KeyCode::Equals;
    default: return std::nullopt;
  }
}

// Scales window coordinates to drawable pixels, which differ on high-density screens, and flips y.
// With a window of 800x600 and a drawable of 1600x1200, the point (200, 100) becomes (400, 1200 -
// 200) = (400, 1000).
Vector2 SdlInputSource::ToScreen(float windowX, float windowY) const {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  if (hooks_.sizes) hooks_.sizes(ww, wh, dw, dh);
  // A window size of 0 would otherwise divide by zero below.
  ww = std::max(ww, 1);
  wh = std::max(wh, 1);
  const float sx = static_cast<float>(dw) / static_cast<float>(ww), sy = static_cast<float>(dh) / static_cast<float>(wh);
  return {windowX * sx, static_cast<float>(dh) - windowY * sy};
}

int SdlInputSource::FreeFingerPointerId() const {
  // 0 is kMousePointer, so fingers start at 1. With ids 1 and 3 in use the next finger gets 2.
  int id = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [id](const auto& finger) { return finger.second == id; })) ++id;
  return id;
}

// Takes every waiting event off the queue, so other code polling SDL would not see them.
void SdlInputSource::Poll(std::vector<InputEvent>& events) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event, events);
}

void SdlInputSource::Handle(const SDL_Event& event, std::vector<InputEvent>& events) {
  InputEvent out;
  switch (event.type) {
    case SDL_QUIT:
      if (hooks_.quit) hooks_.quit();
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && hooks_.focus) hooks_.focus(false);
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && hooks_.focus) hooks_.focus(true);
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = event.type == SDL_KEYDOWN;
      const SDL_Scancode code = event.key.keysym.scancode;
      // This runs before the key mapping, so a press of F11 or Alt+Return never reaches the game
      // as a key. The release is still sent, but InputSystem ignores a KeyUp for a key that isn't
      // held.
      if (down && !event.key.repeat &&
          (code == SDL_SCANCODE_F11 || (code == SDL_SCANCODE_RETURN && (event.key.keysym.mod & KMOD_ALT)))) {
        if (hooks_.toggleFullscreen) hooks_.toggleFullscreen();
        return;
      }
      // Auto-repeat is dropped for all keys; a held key is known from its first press.
      if (event.key.repeat) return;
      const auto key = KeyFromScancode(code);
      if (!key) return;
      out.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
      out.key = *key;
      events.push_back(out);
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Mouse events that SDL makes up from touches are skipped, because the finger events already
      // report them.
      if (event.button.which == SDL_TOUCH_MOUSEID) return;
      out.position = ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      // Only the left button acts as a pointer, with pointerId left at kMousePointer. The right
      // button is sent as the key Mouse1, and every other button as Mouse2.
      if (event.button.button == SDL_BUTTON_LEFT) {
        out.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::PointerDown : InputEvent::Kind::PointerUp;
      } else {
        out.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        out.key = event.button.button == SDL_BUTTON_RIGHT ? KeyCode::Mouse1 : KeyCode::Mouse2;
      }
      events.push_back(out);
      return;
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      out.kind = InputEvent::Kind::PointerMove;
      out.position = ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      events.push_back(out);
      return;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      // Each finger is a pointer of its own from its down to its up, with the smallest id not
      // in use; a finger SDL never reported down (it touched before the window opened) is ignored.
      const SDL_FingerID finger = event.tfinger.fingerId;
      auto it = fingers_.find(finger);
      if (event.type == SDL_FINGERDOWN) {
        // A second down for a finger already tracked is ignored, so it keeps its id.
        if (it != fingers_.end()) return;
        it = fingers_.emplace(finger, FreeFingerPointerId()).first;
      } else if (it == fingers_.end()) {
        return;
      }
      int ww = 1, wh = 1, dw = 1, dh = 1;
      if (hooks_.sizes) hooks_.sizes(ww, wh, dw, dh);
      // SDL gives finger positions as fractions of the window, so they scale straight to the
      // drawable without ToScreen. At a height of 1200, y = 0.25 from the top becomes 0.75 * 1200
      // = 900.
      out.position = {event.tfinger.x * static_cast<float>(dw), (1.0f - event.tfinger.y) * static_cast<float>(dh)};
      out.pointerId = it->second;
      out.kind = event.type == SDL_FINGERDOWN ? InputEvent::Kind::PointerDown
                 : event.type == SDL_FINGERUP ? InputEvent::Kind::PointerUp
                                              : InputEvent::Kind::PointerMove;
      // Erased only after its id was copied into the event; from here on the id is free for the
      // next finger.
      if (event.type == SDL_FINGERUP) fingers_.erase(it);
      events.push_back(out);
      return;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // For an added device, which is a device index; the removed event carries the instance id
      // instead. The map is keyed by instance id so that removal can find its entry.
      SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
      if (!controller) return;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
      // Opening a controller that is already open raises SDL's reference count, so the extra
      // reference is given back and no second connect event is sent.
      if (controllers_.count(id)) {
        SDL_GameControllerClose(controller);
        return;
      }
      controllers_[id] = controller;
      out.kind = InputEvent::Kind::GamepadConnected;
      events.push_back(out);
      return;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = controllers_.find(event.cdevice.which);
      // A device that was never opened here sent no connect event, so it sends no disconnect
      // either and the pad count stays right.
      if (it == controllers_.end()) return;
      SDL_GameControllerClose(it->second);
      controllers_.erase(it);
      out.kind = InputEvent::Kind::GamepadDisconnected;
      events.push_back(out);
      return;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto axis = AxisOf(event.caxis.axis);
      if (!axis) return;
      out.kind = InputEvent::Kind::GamepadAxisMoved;
      out.axis = *axis;
      // SDL's y axes grow downwards; ours point up like the screen's.
      float value = static_cast<float>(event.caxis.value) / 32767.0f;
      if (*axis == GamepadAxis::LeftY || *axis == GamepadAxis::RightY) value = -value;
      // SDL's range is -32768 to 32767, so the lowest value divides to slightly below -1, or above
      // 1 once flipped, and needs the clamp.
      out.value = std::clamp(value, -1.0f, 1.0f);
      events.push_back(out);
      return;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto button = ButtonOf(event.cbutton.button);
      if (!button) return;
      out.kind = event.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Kind::GamepadButtonDown
                                                        : InputEvent::Kind::GamepadButtonUp;
      out.button = *button;
      events.push_back(out);
      // The pad's menu buttons act as the keys the screens already answer: B backs out and Start
      // pauses as Escape does, A confirms as Return.
      if (*button == GamepadButton::B || *button == GamepadButton::Start || *button == GamepadButton::A) {
        // Sent in addition to the button event, so one press of A shows up both as
        // GamepadButton::A and as the Return key. The release is mirrored too, otherwise the key
        // would stay held.
        InputEvent key;
        key.kind = event.type == SDL_CONTROLLERBUTTONDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        key.key = *button == GamepadButton::A ? KeyCode::Return : KeyCode::Escape;
        events.push_back(key);
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace mtb
