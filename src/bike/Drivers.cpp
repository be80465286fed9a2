// The human drivers of a bike: touch, keyboard and the platform switch between them.
#include <algorithm>
#include <string>

#include "bike/DriverPlatform.h"
#include "bike/MobileInputController.h"
#include "bike/PlatefromController.h"
#include "bike/TouchController.h"
#include "bike/controlHub.h"
#include "bike/keyboardControls.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Text.h"
#include "race/MTBManager.h"

namespace mtb {

void ApplyDriverPlatformChoice(GameObject& driverObject) {
  const bool keyboard = Application::platform() == RuntimePlatform::DesktopKeyboard;
  if (auto* k = driverObject.GetComponent<keyboardControls>()) k->SetEnabled(keyboard);
  if (auto* m = driverObject.GetComponent<MobileInputController>()) m->SetEnabled(!keyboard);
}

// --- touch ---------------------------------------------------------------------------------------

void MobileInputController::Awake() { ApplyDriverPlatformChoice(*gameObject()); }

void MobileInputController::Start() { gameManager = Object::FindObjectOfType<MTBManager>(); }

void MobileInputController::Update() {
  // 1. Inert while the countdown runs.
  if (!gameManager || !gameManager->startGame) return;
  const float dt = Time::deltaTime();
  // 2.
  if (controlHub* hub = outsideController) {
    // Full lock in 1/3 s, straight on release; a press towards the other side snaps to 0 first.
    if (SteerLeft && SteerRight) {
      if (SteerLeft->isPressing)
        hub->Horizontal = Mathf::Clamp(hub->Horizontal - 3 * dt, -1.0f, 0.0f);
      else if (SteerRight->isPressing)
        hub->Horizontal = Mathf::Clamp(hub->Horizontal + 3 * dt, 0.0f, 1.0f);
      else
        hub->Horizontal = 0;
    }
    // The weight shift keeps the last value reached while the pedal was held.
    if (Race) {
      if (Race->isPressing) {
        hub->Vertical = Mathf::Clamp(hub->Vertical + dt, 0.0f, kFullPedal);
        hub->VerticalMassShift = hub->Vertical;
      } else {
        hub->Vertical = 0;
      }
    }
    if (Brake) hub->rearBrakeOn = Brake->isPressing;
  }
  // 3.
  if (timeText) timeText->SetText(std::to_string(static_cast<int>(gameManager->time)));
}

// --- keyboard ------------------------------------------------------------------------------------

void keyboardControls::Awake() { ApplyDriverPlatformChoice(*gameObject()); }

void keyboardControls::Start() { gameManager = Object::FindObjectOfType<MTBManager>(); }

void keyboardControls::Update() {
  if (!gameManager || !gameManager->startGame || !outsideControls) return;
  controlHub& hub = *outsideControls;
  // 1. Forward input tops out just under the sprint threshold; backward input passes unscaled.
  if (!Input::GetKey(KeyCode::Alpha2)) {
    hub.Vertical = Input::GetAxis("Vertical") / 1.112f;
    if (hub.Vertical < 0) hub.Vertical *= 1.112f;
  }
  // 2.
  hub.Horizontal = Input::GetAxis("Horizontal");
  // 3. Full pedal: the sprint.
  if (Input::GetKey(KeyCode::Alpha2)) hub.Vertical = 1;
  // 4.
  const bool forward = Input::GetKey(KeyCode::F), back = Input::GetKey(KeyCode::V);
  if (forward) hub.VerticalMassShift = Mathf::Min(hub.VerticalMassShift + 0.1f, 1.0f);
  if (back) hub.VerticalMassShift = Mathf::Max(hub.VerticalMassShift - 0.1f, -1.0f);
  if (!forward && !back) hub.VerticalMassShift = 0;
  // 5.
  const bool right = Input::GetKey(KeyCode::E), left = Input::GetKey(KeyCode::Q);
  if (right) hub.HorizontalMassShift = Mathf::Min(hub.HorizontalMassShift + 0.1f, 1.0f);
  if (left) hub.HorizontalMassShift = Mathf::Max(hub.HorizontalMassShift - 0.1f, -1.0f);
  if (!right && !left) hub.HorizontalMassShift = 0;
  // 6.
  hub.rearBrakeOn = Input::GetKey(KeyCode::X);
  hub.restartBike = Input::GetKey(KeyCode::R);
  hub.fullRestartBike = Input::GetKey(KeyCode::RightShift);
  // A press stays requested until a physics step has seen it: a frame that runs no step would
  // otherwise lose it. The bike clears a request it acts on; one it passes over (still rolling) is
  // dropped here, as a one-frame request would be.
  if (Input::GetKeyDown(KeyCode::C)) {
    hub.reverse = true;
    reverseRequestedAt = Time::fixedTime();
  } else if (hub.reverse && Time::fixedTime() > reverseRequestedAt) {
    hub.reverse = false;
  }
}

// --- platform switch -----------------------------------------------------------------------------

void PlatefromController::Start() {
  if (mobileInput) mobileInput->SetEnabled(true);
  if (keybord) keybord->SetEnabled(false);
}

}  // namespace mtb
