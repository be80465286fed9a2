#pragma once

namespace mtb {

class Camera;
class Canvas;
class DirectionArrow;
class HUDDirectionArrow;
class HUDDynamicObject;
class MTBManager;
class Text;
class Timer;
class Transform;

struct BuiltHud {
  Canvas* canvas = nullptr;            // screen overlay: speedometer, countdown, marker
  Text* speedText = nullptr;
  Transform* needle = nullptr;
  Timer* countdown = nullptr;
  Text* countdownText = nullptr;
  HUDDynamicObject* marker = nullptr;  // on the overlay
  Camera* uiCamera = nullptr;          // renders the pointer's canvas
  HUDDirectionArrow* pointer = nullptr;
  DirectionArrow* arrow = nullptr;     // the 3D arrow above the player's bike
};

// The race's HUD: a speedometer (needle and label, for the player's progress tracker), the
// countdown label with its Timer (`countdownSeconds`), the checkpoint marker on the screen
// overlay, the checkpoint pointer on a canvas drawn by its own UI camera, and a 3D arrow carried
// above `rider` (the player's bike; none when null). Call inside a BuildBatch.
BuiltHud BuildRaceHud(float countdownSeconds, Transform* rider);

}  // namespace mtb
