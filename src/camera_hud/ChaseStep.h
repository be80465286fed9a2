#pragma once

namespace mtb {

class Camera;
class Transform;
class controlHub;

// The soft chase placement shared by the camera rigs: trail the target at a fixed distance,
// follow its yaw and height softly, roll with a tenth of its lean, and breathe the field of view
// with the pedal input. dt in seconds.
struct ChaseStep {
  float dist = 3;    // metres behind
  float height = 1;  // metres above; the pitch is 10 x height degrees
  float currentTargetAngle = 0;  // camera roll, degrees

  void Apply(Camera* fovCamera, Transform& camera, const Transform& target, const controlHub* input, float dt);
  // The roll a target's lean gives: a tenth of it, signed; exactly 0 or 180 keeps `previous`.
  static float RollFor(float targetRollDegrees, float previous);
};

}  // namespace mtb
