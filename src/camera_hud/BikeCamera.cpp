#include "camera_hud/BikeCamera.h"

#include <cmath>

#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace mtb {

void BikeCamera::SetCamSetting(Transform* bike, Transform* biker, std::vector<Ref<Transform>>* cameraViews) {
  target = bike;
  BikerMan = biker;
  cameraSwitchView = cameraViews;
  InitCam();
}

void BikeCamera::InitCam() {
  cam = GetComponent<Camera>();
  if (cam) defaultSightMask = LayerMask(cam->cullingMask);
  if (target) {
    bikeScript = target->GetComponent<bicycle_code>();
    inputController = target->GetComponent<controlHub>();
    myRigidbody = target->GetComponent<Rigidbody>();
  }
  Switch = 0;
  if (bikeScript && bikeScript->rider) BikerMan = bikeScript->rider->transform();
}

void BikeCamera::CameraSwitch() {
  ++Switch;
  // With two viewpoints the presses give 1, 2, 0; without a list each press falls back to 0, the
  // chase view.
  if (Switch > static_cast<int>(ViewCount())) Switch = 0;
}

void BikeCamera::RestBike() {
  // restTime is the cooldown: set to 2 below and counted down by Update to exactly 0, which this
  // test needs.
  if (restTime != 0 || !myRigidbody) return;
  // One push of a step, as strong as it takes to lift this bike by about a metre: a fixed
  // 500000 N threw a 90 kg bike some 90 m up.
  const float liftSpeed = std::sqrt(2.0f * 9.81f * kRightingLift);  // m/s
  // Force is mass x speed / step: 90 kg at 4.43 m/s over a 0.02 s step gives about 19900 N.
  myRigidbody->AddForce(Vector3::up * (myRigidbody->mass() * liftSpeed / Time::fixedDeltaTime()));
  // The yaw comes from this camera, so the bike is turned level and facing the camera's way.
  myRigidbody->MoveRotation(Quaternion::Euler(0, transform()->eulerAngles().y, 0));
  restTime = 2;
}

float BikeCamera::AdjustLineOfSight(const Vector3& pivot, const Vector3& direction) const {
  RaycastHit hit;
  if (Physics::Raycast(pivot, direction, hit, distance, lineOfSightMask.value)) return hit.distance;
  return distance;
}

void BikeCamera::BikeAccelForward(float amount) {
  if (inputController) inputController->Vertical = amount;
}
void BikeCamera::BikeAccelBack(float amount) {
  if (inputController) inputController->Vertical = amount;
}
void BikeCamera::BikeSteer(float amount) {
  if (inputController) inputController->Horizontal = amount;
}
void BikeCamera::BikeHandBrake(bool braking) {
  if (inputController) inputController->rearBrakeOn = braking;
}

void BikeCamera::Update() {
  // 1.
  if (!target || !bikeScript || !cam) return;
  const float dt = Time::deltaTime();
  // 2. Debug keys.
  if (Input::GetKeyDown(KeyCode::G)) RestBike();
  if (debugReload && Input::GetKeyDown(kDebugReloadKey)) SceneManager::LoadScene(SceneManager::GetActiveScene().name);
  // 3.
  if (restTime != 0) restTime = Mathf::MoveTowards(restTime, 0.0f, dt);
  // 4. Wider with speed, no smoothing.
  cam->fieldOfView = Mathf::Clamp(bikeScript->bikeSpeed / 10.0f + 60.0f, 60.0f, 90.0f);
  // 5.
  if (Input::GetKeyDown(KeyCode::L)) CameraSwitch();
  Transform* self = transform();
  // 6. Crashed: stay put and watch the rider.
  if (bikeScript->crashed) {
    cam->cullingMask = defaultSightMask.value;
    if (BikerMan) {
      const Vector3 look = BikerMan->position() - self->position();
      if (look.sqrMagnitude() > 0) self->SetRotation(Quaternion::LookRotation(look));
    }
    return;
  }
  // 7. An extra viewpoint on the bike.
  if (Switch != 0 && static_cast<size_t>(Switch) <= ViewCount()) {
    if (Transform* view = (*cameraSwitchView)[static_cast<size_t>(Switch - 1)]) {
      self->SetPosition(view->position());
      self->SetRotation(Quaternion::Lerp(self->rotation(), view->rotation(), 5.0f * dt));
    }
    cam->cullingMask = lineOfSightMask.value;
    return;
  }
  // 8. Chase view: fixed pitch, smoothed yaw, a boom that shortens behind obstacles.
  // Only the yaws are read, so only they are worked out (each as eulerAngles() gives it).
  const float yaw = Mathf::SmoothDampAngle(self->rotation().eulerAngles(Quaternion::kYaw).y,
                                           target->rotation().eulerAngles(Quaternion::kYaw).y, yVelocity, smooth,
                                           Mathf::Infinity, dt);
  self->SetEulerAngles(Vector3(Angle, yaw, 0));
  const Vector3 back = self->rotation() * Vector3::back;
  const Vector3 pivot = target->position() + Vector3(0, height, 0);
  const float length = AdjustLineOfSight(pivot, back);
  self->SetPosition(pivot + back * length);
  cam->cullingMask = defaultSightMask.value;
}

}  // namespace mtb
