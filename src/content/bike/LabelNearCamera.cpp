#include "content/bike/LabelNearCamera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace mtb {
namespace {

// The bound below holds for a bike within 100 km of the origin along each axis, where a float
// position is good to a centimetre.
constexpr float kNearOriginMetres = 1e5f;

// Whether the label's own distance from `eye` would come out at kHideWithinMetres or more, told
// from its parent's pose alone. Its parent is the bike's root, which the physics has just moved:
// working out the label's world pose as well costs more than the rest of the frame's check. A
// root's world pose is its local one, read here without a call. The label sits at most `reach`
// from it (its offset scaled by the root, turned by a rotation kept within 0.1 % of unit length,
// which lengthens it by at most 0.2 %); the quarter metre to spare covers every rounding of the
// exact sum many times over.
bool SurelyFar(const Transform& label, const Vector3& eye) {
  const Transform* root = label.parent();
  if (!root || root->parent()) return false;
  const Vector3& at = root->localPosition();
  if (!(std::fabs(at.x) < kNearOriginMetres && std::fabs(at.y) < kNearOriginMetres &&
        std::fabs(at.z) < kNearOriginMetres))
    return false;
  const Quaternion& turn = root->localRotation();
  if (!(std::fabs(Quaternion::Dot(turn, turn) - 1.0f) < 1e-3f)) return false;
  const Vector3& scale = root->localScale();
  const Vector3& offset = label.localPosition();
  // The sum of the sides is never shorter than the diagonal.
  const float reach =
      std::fabs(scale.x * offset.x) + std::fabs(scale.y * offset.y) + std::fabs(scale.z * offset.z);
  const float beyond = LabelNearCamera::kHideWithinMetres + 1.01f * reach + 0.25f;
  return (at - eye).sqrMagnitude() > beyond * beyond;
}

}  // namespace

void LabelNearCamera::LateUpdate() {
  GameObject* shown = label;
  const Camera* camera = Camera::main(camera_);
  if (!shown || !camera) return;
  const Vector3 eye = camera->transform()->position();
  const Transform& at = *shown->transform();
  const bool far = SurelyFar(at, eye) || Vector3::Distance(at.position(), eye) >= kHideWithinMetres;
  if (shown->activeSelf() != far) shown->SetActive(far);
}

}  // namespace mtb
