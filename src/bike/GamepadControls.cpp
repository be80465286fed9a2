/*
 * Copies the pad's analogue values into the controlHub each frame, using last frame's flags to
 * catch the moment a control is released.
 */
#include "bike/GamepadControls.h"

#include "bike/MobileInputController.h"
#include "bike/controlHub.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "race/MTBManager.h"

namespace mtb {

void GamepadControls::Start() { gameManager = Object::FindObjectOfType<MTBManager>(); }

void GamepadControls::Update() {
  if (!gameManager || !gameManager->startGame || !outsideControls || !Input::gamepadConnected()) return;
  controlHub& hub = *outsideControls;
  const float steer = Input::GetGamepadAxis(GamepadAxis::LeftX);
  // The frame after release still writes, putting the steering at 0; later idle frames leave
  // Horizontal alone.
  if (steer != 0 || steering_) hub.Horizontal = steer;
  steering_ = steer != 0;

  const float pedal = Input::GetGamepadAxis(GamepadAxis::RightTrigger);
  if (pedal > 0 || pedalling_) {
    // A full trigger gives about 0.899, below the 0.9 above which Drive sprints.
    hub.Vertical = pedal * MobileInputController::kFullPedal;
    // Skipped on release, so that write zeroes the pedal but not the weight.
    if (pedal > 0) hub.VerticalMassShift = hub.Vertical;
  }
  pedalling_ = pedal > 0;

  const bool brake = Input::GetGamepadAxis(GamepadAxis::LeftTrigger) >= kBrakeTrigger;
  if (brake || braking_) hub.rearBrakeOn = brake;
  braking_ = brake;
  if (Input::GetGamepadButton(GamepadButton::Y)) hub.restartBike = true;
}

}  // namespace mtb
