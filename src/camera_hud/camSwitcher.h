#pragma once
#include "camera_hud/ChaseStep.h"
#include "platform/core/Behaviour.h"

namespace mtb {

class Camera;
class controlHub;

// A chase rig that always shows its back camera and runs the soft chase step after every frame.
class camSwitcher final : public Behaviour {
 public:
  Ref<Camera> backCamera;
  Ref<Camera> aroundCamera;  // kept disabled and inactive
  Ref<Transform> cameraTarget;  // found at start: the player's progress tracker
  Ref<Camera> currentCamera;
  float dist = 3;
  float height = 1;
  float currentTargetAngle = 0;
  Ref<controlHub> outsideControls;

  void Start() override;
  void LateUpdate() override;

 private:
  void ShowBackCamera();
};

}  // namespace mtb
