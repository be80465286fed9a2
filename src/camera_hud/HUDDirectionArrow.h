#pragma once
#include "platform/core/Behaviour.h"
#include "platform/math/Vector3.h"

namespace mtb {

class Camera;
class MTBManager;
class RectTransform;

// A pointer on a HUD canvas rendered by `uiCamera`: it turns with the direction from the main
// camera to the current checkpoint and sits on the checkpoint's screen point, kept 100 pixels
// inside the screen's edges when the checkpoint is off screen.
class HUDDirectionArrow final : public Behaviour {
 public:
  Ref<Camera> uiCamera;        // renders the HUD canvas; authored
  Vector3 targetPosition;      // world position of the current checkpoint
  Ref<RectTransform> pointerRectTransform;  // fetched at start
  Ref<MTBManager> gameManager;  // found at start

  void Start() override;
  void Update() override;

 private:
  Ref<Camera> mainCamera_;
};

}  // namespace mtb
