#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Vector3.h"
#include "race/RaceGameState.h"

namespace mtb {

class Collider;
class MTBManager;
struct PhysicMaterial;
class Rigidbody;
class TextMesh;
class Waypoint;
class WheelCollider;
class controlHub;
class pedalControls;

// The simulation of one bicycle on two wheel colliders, shared by the player's and the computer
// riders' bikes. Each physics step it turns the bike's controlHub into torques, steering and
// centre-of-mass shifts, keeps the visual wheels and suspension in step, computes the speed
// read-out, detects crashes and restarts a stuck player. It also carries the bike's race
// bookkeeping and its crash, respawn and pause handling.
//
// Lengths in metres, velocities in m/s, angles in degrees, torques in N·m; bikeSpeed in km/h.
class bicycle_code final : public Behaviour {
 public:
  bicycle_code();

  // --- authored and race fields, in the order the bike template lists them ---
  std::vector<Ref<Transform>> cameraViews;  // extra viewpoints for the chase camera
  Ref<TextMesh> positionText;               // race position label, written by the race manager
  int completionTime = 0;                   // race clock, truncated, frozen at the finish
  Ref<MTBManager> gameManager;
  Ref<GameObject> path;                     // the course's waypoint container
  std::vector<Ref<Waypoint>> spawnPoint;    // respawn candidates: the whole course
  Ref<Rigidbody> m_Rigidbody;
  Ref<WheelCollider> coll_frontWheel;
  Ref<WheelCollider> coll_rearWheel;
  Ref<GameObject> meshFrontWheel;           // first child of the front collider
  Ref<GameObject> meshRearWheel;            // first child of the rear collider
  Ref<GameObject> rider;
  bool crashed = false;
  float crashAngle01 = 0;  // crash roll band, local roll 0..360
  float crashAngle02 = 0;
  float crashAngle03 = 0;  // crash pitch band, local pitch 0..360
  float crashAngle04 = 0;
  Ref<Transform> CoM;      // local position = the working centre of mass
  float normalCoM = 0;     // normal local height of the centre of mass
  float CoMWhenCrahsed = 0;
  Ref<Transform> rearPendulumn;  // optional swing arm
  Ref<Transform> steeringWheel;
  Ref<Transform> suspensionFront_down;
  AnimationCurve wheelbarRestrictCurve;  // km/h -> maximum steer angle, degrees
  float frontBrakePower = 0;  // authored; x30 at start; the rear brake applies half
  float LegsPower = 0;        // authored; x20 at start; pedalling torque at full input
  float airRes = 0;           // air-resistance factor of the speed-dependent drag
  Ref<controlHub> outsideControls;
  float bikeSpeed = 0;        // km/h rounded to 0.1; every consumer reads this
  bool isReverseOn = false;
  Ref<bicycle_code> frontCyclist;   // neighbours in the ranking; nothing sets them
  Ref<bicycle_code> behindCyclist;
  float distanceTraveled = 0;       // along the course, written by the AI or the progress tracker
  int pos = 1;                      // race position, 1 = leading
  float stopTimeRestart = 3;        // seconds standing still before a stuck player is restarted
  // km/h: reverse pedalling at full pedal fades out at this speed; above the 1 km/h under which a
  // bike counts as standing still, so a reversing player is not restarted as stuck.
  float reverseSpeedLimit = 6;
  bool isAIBike = false;

  // --- interface ---
  void setPath(Transform* course);
  float CurrentSpeed() const;  // miles per hour
  bool IsRaceComplete() const { return isRaceComplete; }
  void SetIsRaceComplete(bool complete) { isRaceComplete = complete; }
  void ApplyLocalPositionToVisuals(WheelCollider& collider, bool isAtLeft);

  // Crash, respawn, restart and pause.
  void Respawn();
  void Restart(Transform* tr);
  Transform* NearestPoint();
  void DisableCollision(const std::vector<Collider*>& cols);
  // Each of `cols` stops (or starts again) colliding with every bike in the race.
  void IgnoreCollision(const std::vector<Collider*>& cols, bool ignore);
  void EnableCollision();
  void OnGameStateChange(race::GameState state);
  void TogglePauseGame(bool pause);

  // Ranking.
  int GetCarPosition(const std::vector<Ref<bicycle_code>>& allCars);
  float GetDistance() const { return distanceTraveled; }

  // What happened to this bike so far, for race reports and measurements.
  int crashCount() const { return crashCount_; }
  int respawnCount() const { return respawnCount_; }  // put back on the course after a crash
  int restartCount() const { return restartCount_; }  // put back because it was stuck

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  bool BothWheelsOnGround() const;
  void CopyCentreOfMass();
  void RestoreRearSpring();
  void SetRearSpring(float spring);
  void Drive(float vertical);
  void RearBrake();
  void Steer();
  void WeightShift();
  void Coast();
  void CentreWeight();
  void CrashTest();
  void StuckTest();
  bool StuntIsOn() const;
  void SetAllTorques(float frontMotor, float rearMotor, float frontBrake, float rearBrake);

  bool isRaceComplete = false;
  bool isFrontWheelInAir = true;  // never changes: a backward Vertical only releases the wheels
  float stiffPowerGain = 0;       // loss of rear sideways grip from the rear brake, 0..0.9
  float tmpMassShift = 0;         // forward/back centre-of-mass offset from the weight shift
  int normalFrontSuspSpring = 0;
  int normalRearSuspSpring = 0;
  bool forgeBlocked = true;       // the first restoration drops the front spring to 0 first
  float baseDistance = 0;         // wheelbase: front collider local z - rear collider local z
  float tempMaxWheelAngle = 0;
  float frontWheelAPD = 0;
  Ref<GameObject> pedals;
  Ref<pedalControls> linkToStunt;
  bool rearPend = false;
  bool isRespawnCalling = false;
  bool isInitialized = false;
  float stoppedTime = 0;
  Vector3 currentVelocity;
  Vector3 currentAngularVelocity;
  Vector3 currentCOM;
  float currentFrontWheelMotorTorque = 0;
  float currentFrontBrakeTorque = 0;
  float currentRearWheelMotorTorque = 0;
  float currentRearBrakeTorque = 0;
  int crashCount_ = 0;
  // The crash bands these were worked out for, and the tangents of how far pitch and roll may
  // stray from level while plainly clear of them (0: no such room).
  float clearOfBands_[4] = {-1, -1, -1, -1};
  double tanClearPitch_ = 0, tanClearRoll_ = 0;
  int respawnCount_ = 0;
  int restartCount_ = 0;
  bool respawning_ = false;
};

}  // namespace mtb
