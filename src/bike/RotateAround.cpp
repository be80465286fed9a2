/*
 * Scales each frame's turn by the frame time, so the spin rate does not depend on the frame rate.
 */
#include "bike/RotateAround.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace mtb {

void RotateAround::Update() {
  // With angle 90, a 0.02 s frame turns 1.8 degrees.
  const float degrees = angle * Time::deltaTime();
  switch (axis) {
    case AroundAxis::X: transform()->Rotate(Vector3::left, degrees, Space::Self); break;
    case AroundAxis::Y: transform()->Rotate(Vector3::up, degrees, Space::Self); break;
    case AroundAxis::Z: transform()->Rotate(Vector3::forward, degrees, Space::Self); break;
  }
}

}  // namespace mtb
