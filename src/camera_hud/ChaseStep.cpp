/*
 * Moves a camera one frame's share of the way to its place behind a target, then tilts it; the
 * caller must carry currentTargetAngle into the next call, since RollFor can hand it back
 * unchanged.
 */
#include "camera_hud/ChaseStep.h"

#include "bike/controlHub.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"

namespace mtb {

// A lean of 20 degrees gives 2, and 340, which is 20 the other way, gives -2.
float ChaseStep::RollFor(float z, float previous) {
  if (z > 0 && z < 180) return z / 10.0f;
  if (z > 180) return -(360.0f - z) / 10.0f;
  return previous;
}

void ChaseStep::Apply(Camera* fovCamera, Transform& camera, const Transform& target, const controlHub* input, float dt) {
  // 2. Field of view breathes with the pedal, resting at 60 degrees.
  if (fovCamera) {
    float fov = fovCamera->fieldOfView;
    // Between 60 and 85 degrees a full pedal widens the view by 20 - 10 = 10 degrees a second, and
    // a released one lets it shrink by 10.
    fov += (input ? input->Vertical : 0.0f) * 20.0f * dt;
    if (fov > 85) fov = 85;
    if (fov < 50) fov = 50;
    if (fov < 60) fov += 10.0f * dt;
    if (fov > 60) fov -= 10.0f * dt;
    fovCamera->fieldOfView = fov;
  }
  // 3.-5. Soft yaw and height, fixed trailing distance.
  const float yaw = Mathf::LerpAngle(camera.eulerAngles().y, target.eulerAngles().y, 3.0f * dt);
  const float y = Mathf::Lerp(camera.position().y, target.position().y + height, 2.0f * dt);
  Vector3 position = target.position() - (Quaternion::Euler(0, yaw, 0) * Vector3::forward) * dist;
  position.y = y;
  camera.SetPosition(position);
  // 6.-7.
  currentTargetAngle = RollFor(target.eulerAngles().z, currentTargetAngle);
  camera.SetRotation(Quaternion::Euler(height * 10.0f, yaw, currentTargetAngle));
}

}  // namespace mtb
