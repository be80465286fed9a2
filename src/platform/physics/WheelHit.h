#pragma once
#include "platform/math/Vector3.h"

namespace mtb {

class Collider;

// A wheel's contact with the ground during the last physics step.
struct WheelHit {
  Vector3 point;       // world contact point, metres
  Vector3 normal;      // world ground normal
  Vector3 forwardDir;  // rolling direction (steer included) in the ground plane
  Vector3 sidewaysDir; // to the wheel's right in the ground plane
  float force = 0.0f;  // suspension force pressing the tyre on the ground, N
  // (ground speed − tyre surface speed) / the larger of the two: positive when braking, negative
  // when driving, ±1 for a locked or a spinning wheel.
  float forwardSlip = 0.0f;
  // Slip angle in radians, positive when the tyre slides to its right.
  float sidewaysSlip = 0.0f;
  Collider* collider = nullptr;  // the ground collider
};

}  // namespace mtb
