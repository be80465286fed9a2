#pragma once
#include "platform/core/Behaviour.h"
#include "platform/math/Vector2.h"

namespace mtb {

class Camera;
class MTBManager;

// A marker on a screen-space overlay canvas (world units are pixels there): it sits on the current
// checkpoint's screen point clamped 100 pixels inside the edges, and rolls with the checkpoint's
// compass heading seen from the race camera (from +x towards +z, whichever way the camera faces).
class HUDDynamicObject final : public Behaviour {
 public:
  Ref<Transform> target;     // the current checkpoint, refreshed every frame
  Vector2 newPositon;        // its unclamped screen point, pixels
  Vector2 targetPosition;    // the clamped one
  Ref<MTBManager> gameManager;  // found at start

  void Start() override;
  void Update() override;

 private:
  Ref<Camera> mainCamera_;
};

}  // namespace mtb
