#pragma once

namespace mtb {

class MobileInputController;
class keyboardControls;
class controlHub;

struct BuiltControls {
  MobileInputController* touch = nullptr;
  keyboardControls* keyboard = nullptr;
};

// The player's two drivers on one object, "PlayerControls", with the touch buttons (steer left,
// steer right, pedal, brake) and the clock label on a screen canvas. The platform decides which
// driver is on. Call inside a BuildBatch.
BuiltControls BuildDriverControls(controlHub* hub);

}  // namespace mtb
