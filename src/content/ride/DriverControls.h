#pragma once

namespace mtb {

class GamepadControls;
class MobileInputController;
class keyboardControls;
class controlHub;

struct BuiltControls {
  MobileInputController* touch = nullptr;
  keyboardControls* keyboard = nullptr;
  GamepadControls* gamepad = nullptr;
};

// The player's drivers on one object, "PlayerControls", with the touch buttons (steer left,
// steer right, pedal, brake) and the clock label on a screen canvas. The platform decides whether
// touch or keyboard is on; a game controller works beside either. In a window on the desktop the
// touch buttons are hidden unless the platform is a phone's. Call inside a BuildBatch.
BuiltControls BuildDriverControls(controlHub* hub);

}  // namespace mtb
