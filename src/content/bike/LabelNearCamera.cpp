#include "content/bike/LabelNearCamera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace mtb {

void LabelNearCamera::LateUpdate() {
  GameObject* shown = label;
  const Camera* camera = Camera::main(camera_);
  if (!shown || !camera) return;
  const float metres = Vector3::Distance(shown->transform()->position(), camera->transform()->position());
  const bool far = metres >= kHideWithinMetres;
  if (shown->activeSelf() != far) shown->SetActive(far);
}

}  // namespace mtb
