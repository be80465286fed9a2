// Crash, respawn, restart and pause of bicycle_code.
#include "bike/bicycle_code.h"
#include "bike/biker_logic_mecanim.h"
#include "bike/controlHub.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "race/AI.h"
#include "race/MTBManager.h"
#include "race/Waypoint.h"

namespace mtb {
namespace {

constexpr float kRespawnLift = 1.0f;      // metres above the waypoint
constexpr float kGhostSeconds = 3.0f;     // passes through other bikes after a restart

// Scratch lists for the ghosting walks, shared by every bike (one runs at a time) and laid out
// with the program rather than at the first respawn in a race: a bike has a handful of colliders.
constexpr size_t kScratchColliders = 32;
std::vector<Collider*> ReservedScratch() {
  std::vector<Collider*> colliders;
  colliders.reserve(kScratchColliders);
  return colliders;
}
std::vector<Collider*> ownScratch = ReservedScratch();
std::vector<Collider*> rivalScratch = ReservedScratch();

}  // namespace

void bicycle_code::Respawn() {
  // 1. A finished bike stays where it is (and no further respawn is scheduled).
  if (isRaceComplete) return;
  ++respawnCount_;
  respawning_ = true;
  // 2. A computer rider goes back to the last waypoint it passed.
  if (AI* ai = GetComponent<AI>(); ai && ai->enabled())
    Restart(ai->currentTarget);
  else
    Restart(NearestPoint());  // 3.
  respawning_ = false;
}

Transform* bicycle_code::NearestPoint() {
  Transform* nearest = nullptr;
  float best = 0;
  const Vector3 here = transform()->position();
  for (const Ref<Waypoint>& point : spawnPoint) {
    if (!point) continue;
    const float d = Vector3::Distance(here, point->transform()->position());
    if (!nearest || d < best) {  // the first in list order wins a tie
      nearest = point->transform();
      best = d;
    }
  }
  return nearest ? nearest : transform();
}

void bicycle_code::Restart(Transform* tr) {
  if (!tr) tr = transform();
  if (!respawning_) ++restartCount_;
  Rigidbody& body = *m_Rigidbody;
  // 1.
  stoppedTime = 0;
  // 2. Upright, facing along the course (waypoints are authored facing it), dropped from 1 m.
  transform()->SetPositionAndRotation(tr->position() + Vector3(0, kRespawnLift, 0),
                                      Quaternion::Euler(0, tr->localEulerAngles().y, 0));
  // 3.
  crashed = false;
  // 4.
  body.SetVelocity(Vector3::zero);
  body.SetAngularVelocity(Vector3::zero);
  CoM->SetLocalPosition(Vector3(0, normalCoM, 0));
  SetAllTorques(0, 0, 0, 0);
  CopyCentreOfMass();
  // 5. The rider climbs back on; the ragdoll this bike's rider spawned is cleared. (Only this
  //    bike's own: two bikes may share a rider template and so a ragdoll name.)
  if (rider) {
    rider->SetActive(true);
    if (auto* animation = rider->GetComponent<biker_logic_mecanim>()) animation->DestroyRagdoll();
  }
  // 6.
  isRespawnCalling = false;
  // 7. Ghost through every bike for a while, so the bike cannot land inside a rival.
  gameObject()->GetComponentsInChildren(ownScratch, true);
  DisableCollision(ownScratch);
  Invoke(&bicycle_code::EnableCollision, kGhostSeconds);
}

void bicycle_code::DisableCollision(const std::vector<Collider*>& cols) { IgnoreCollision(cols, true); }

void bicycle_code::IgnoreCollision(const std::vector<Collider*>& cols, bool ignore) {
  if (!gameManager || cols.empty()) return;
  // Each bike's hierarchy (this one's too) is walked once, not once per own collider. A call only
  // adds pairs or only drops them, so the order the pairs are told in does not matter.
  for (const Ref<bicycle_code>& bike : gameManager->bikesInRace) {
    if (!bike) continue;
    bike->gameObject()->GetComponentsInChildren(rivalScratch, true);
    for (Collider* col : cols) {
      if (!col) continue;
      for (Collider* other : rivalScratch) Physics::IgnoreCollision(col, other, ignore);
    }
  }
}

void bicycle_code::EnableCollision() {
  gameObject()->GetComponentsInChildren(ownScratch, true);
  IgnoreCollision(ownScratch, false);
}

void bicycle_code::OnGameStateChange(race::GameState state) {
  if (state == race::GameState::PAUSE) TogglePauseGame(true);
  if (state == race::GameState::PLAY) TogglePauseGame(false);
}

void bicycle_code::TogglePauseGame(bool pause) {
  Rigidbody& body = *m_Rigidbody;
  if (pause) {
    currentVelocity = body.velocity();
    currentAngularVelocity = body.angularVelocity();
    currentCOM = CoM->localPosition();
    currentFrontWheelMotorTorque = coll_frontWheel->motorTorque();
    currentRearWheelMotorTorque = coll_rearWheel->motorTorque();
    currentFrontBrakeTorque = coll_frontWheel->brakeTorque();
    currentRearBrakeTorque = coll_rearWheel->brakeTorque();
    body.SetVelocity(Vector3::zero);
    body.SetAngularVelocity(Vector3::zero);
    CoM->SetLocalPosition(Vector3(0, normalCoM, 0));
    SetAllTorques(0, 0, 0, 0);
  } else {
    body.SetVelocity(currentVelocity);
    body.SetAngularVelocity(currentAngularVelocity);
    CoM->SetLocalPosition(currentCOM);
    SetAllTorques(currentFrontWheelMotorTorque, currentRearWheelMotorTorque, currentFrontBrakeTorque,
                  currentRearBrakeTorque);
  }
  CopyCentreOfMass();
}

}  // namespace mtb
