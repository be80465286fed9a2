#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/Vector3.h"

namespace mtb {

class MTBManager;
class Rigidbody;
class Waypoint;
class WheelCollider;
class bicycle_code;
class controlHub;

// Drives a computer opponent: each physics step it follows the race's waypoints, swerves around
// what its three forward sensors see, picks its pedal effort from the waypoints' hints, caps its
// speed by the level number, keeps the bike's distance along the course up to date for the
// ranking, and restarts the bike when it is stuck.
class AI final : public Behaviour {
 public:
  Ref<Transform> path;  // used only when the race manager has no course list yet
  std::vector<Ref<Waypoint>> waypoints;
  Ref<Waypoint> nextTarget;
  Ref<Transform> currentTarget;  // last waypoint passed: where a crashed AI bike respawns
  float m_SteerSensitivity = 1;
  Ref<bicycle_code> bicycleController;
  Ref<controlHub> aiControlHub;
  int startIndex = 0;
  float distanceTraveled = 0;  // not written; the bike's own field is used
  float stopTimeReverse = 1;     // seconds standing still before a stuck restart
  float reverseAttemptTime = 1;  // cool-down after a stuck restart, seconds
  // Seconds without progress along the course (a new best distance) before the rider is
  // restarted at its target: a rider rocking about a waypoint it overshot never stands still.
  float noProgressRestart = 10;
  int resetReverseCount = 1;
  Vector3 frontSensorPosition;   // sensor origin: z forward, y up (x ignored)
  float frontSensorAngle = 30;   // yaw of the side sensors, degrees
  float sensorLength = 5;        // metres

  void Start() override;
  void Update() override { startIndex = index; }
  void FixedUpdate() override;

  int targetIndex() const { return index; }

  // The three-ray obstacle rule shared with AIBike: true when a sensor fired, with the steer
  // angle to aim for in `steerAngle`. Hits on colliders tagged "Ground" and on finished bikes do
  // not count, trigger volumes (checkpoints, the finish) are never seen, and neither is the
  // rider's own bike (`ownBody`): its sensors sit at its front, looking away from it.
  static bool Sense(const Transform& self, const Vector3& sensorPosition, float sensorAngle, float length,
                    float maxSteer, float& steerAngle, const Rigidbody* ownBody = nullptr);

 private:
  void UpdateDistance();
  void WriteDistance(bicycle_code& bike, const Waypoint& next) const;

  Ref<MTBManager> gameManager;
  int index = 0;
  float speed = 0;
  float normalLegPower = 0;
  float stoppedTime = 0;
  float reverseTime = 0;
  float bestDistance = 0;    // furthest along the course so far, metres
  float noProgressTime = 0;  // seconds since bestDistance last grew
  bool racing = false;       // bestDistance has been taken since the release
  Ref<WheelCollider> wheelF;
  float maxSteerAngle = 45;
  bool avoiding = false;
  float targetSteerAngle = 0;
};

}  // namespace mtb
