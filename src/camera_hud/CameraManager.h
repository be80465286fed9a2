#pragma once
#include "camera_hud/ChaseStep.h"
#include "platform/core/Behaviour.h"

namespace mtb {

class Camera;
class controlHub;

// A key-driven rig: I toggles between a fixed viewpoint and one chase placement.
class CameraManager final : public Behaviour {
 public:
  Ref<Camera> mainCamera;
  Ref<Transform> camera1;
  Ref<Transform> camera2;
  Ref<Transform> cameraTarget;
  Ref<Transform> currentCamera;
  float dist = 3;
  float height = 1;
  float currentTargetAngle = 0;
  Ref<controlHub> outsideControls;
  int index = 0;  // even: the next press selects the fixed view; odd: the chase placement

  void Start() override;
  void LateUpdate() override;

 private:
  void Chase();
};

}  // namespace mtb
