#pragma once
#include <vector>

#include "platform/core/Ref.h"

namespace mtb {

class Transform;

// What the player's bike hands itself to at start: the chase camera on the scene's main camera
// implements this, so the bike does not depend on the camera code.
class ChaseCamera {
 public:
  virtual ~ChaseCamera() = default;
  // `cameraViews` is the bike's own list (not a copy): viewpoints added later are seen too.
  virtual void SetCamSetting(Transform* target, Transform* biker, std::vector<Ref<Transform>>* cameraViews) = 0;
};

}  // namespace mtb
