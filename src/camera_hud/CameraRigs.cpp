// The secondary chase rigs: camSwitcher, CameraManager and CarSmoothFollow.
#include "bike/controlHub.h"
#include "camera_hud/CameraManager.h"
#include "camera_hud/CarSmoothFollow.h"
#include "camera_hud/camSwitcher.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "race/Player.h"

namespace mtb {
namespace {

// Keeps physics from turning a rig that carries a rigid body; a rig without one is left alone.
void FreezeRotationOf(GameObject& rig) {
  if (auto* body = rig.GetComponent<Rigidbody>()) body->SetConstraints(RigidbodyConstraints::FreezeRotation);
}

}  // namespace

// --- camSwitcher ---------------------------------------------------------------------------------

void camSwitcher::ShowBackCamera() {
  if (backCamera) {
    backCamera->SetEnabled(true);
    backCamera->gameObject()->SetActive(true);
  }
  if (aroundCamera) {
    aroundCamera->SetEnabled(false);
    aroundCamera->gameObject()->SetActive(false);
  }
  currentCamera = backCamera;
}

void camSwitcher::Start() {
  ShowBackCamera();
  if (Player* tracker = Object::FindObjectOfType<Player>()) {
    cameraTarget = tracker->transform();
    outsideControls = tracker->GetComponent<controlHub>();
  }
  FreezeRotationOf(*gameObject());
  if (cameraTarget) currentTargetAngle = cameraTarget->eulerAngles().z;
}

void camSwitcher::LateUpdate() {
  if (!cameraTarget || !backCamera) return;
  // Asserted again every frame, so a change made elsewhere to which camera is active lasts no
  // longer than the next LateUpdate.
  ShowBackCamera();
  // The step is built anew from the fields, so edits to dist and height take effect at once; the
  // roll is copied back afterwards because RollFor returns the previous one at exactly 0 or 180
  // degrees.
  ChaseStep step{dist, height, currentTargetAngle};
  step.Apply(backCamera, *backCamera->transform(), *cameraTarget, outsideControls, Time::deltaTime());
  currentTargetAngle = step.currentTargetAngle;
}

// --- CameraManager -------------------------------------------------------------------------------

void CameraManager::Chase() {
  currentCamera = camera1;
  if (!currentCamera || !cameraTarget) return;
  ChaseStep step{dist, height, currentTargetAngle};
  step.Apply(mainCamera, *currentCamera, *cameraTarget, outsideControls, Time::deltaTime());
  currentTargetAngle = step.currentTargetAngle;
}

void CameraManager::Start() {
  currentCamera = camera1;
  FreezeRotationOf(*gameObject());
  if (cameraTarget) currentTargetAngle = cameraTarget->eulerAngles().z;
  Chase();
}

void CameraManager::LateUpdate() {
  if (!Input::GetKeyDown(KeyCode::I)) return;
  // The first press copies camera2's pose onto the current camera, the second runs one chase step,
  // the third copies again; index advances even when a camera is missing.
  if (index % 2 == 0) {
    if (currentCamera && camera2) {
      currentCamera->SetPosition(camera2->position());
      currentCamera->SetEulerAngles(camera2->eulerAngles());
    }
  } else {
    Chase();
  }
  ++index;
}

// --- CarSmoothFollow -----------------------------------------------------------------------------

void CarSmoothFollow::Start() {
  if (!player) return;
  offset = transform()->position() - player->transform()->position();
  distance = offset.magnitude();
  playerPrevPos = player->transform()->position();
}

void CarSmoothFollow::LateUpdate() {
  if (!player) return;
  const Vector3 now = player->transform()->position();
  const Vector3 step = now - playerPrevPos;
  // A player standing still keeps the last direction, so the rig stays behind it instead of losing
  // its heading.
  if (step != Vector3::zero) playerMoveDir = step;
  playerMoveDir = playerMoveDir.normalized();
  // With distance 5 and a player who moved from z 0 to z 0.2, the direction is +z and the rig
  // lands at z -4.8.
  transform()->SetPosition(now - playerMoveDir * distance);
  // While playerMoveDir or distance is zero the rig sits on the player and has no direction to
  // look in.
  if ((now - transform()->position()).sqrMagnitude() > 0) transform()->LookAt(now);
  playerPrevPos = now;
}

}  // namespace mtb
