// The race's trigger volumes and the player's progress tracker.
#include <string>

#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "kit/GameManager.h"
#include "kit/Kivo_SFXController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/math/LayerMask.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Text.h"
#include "race/AI.h"
#include "race/Checkpoint.h"
#include "race/MTBManager.h"
#include "race/Objective.h"
#include "race/Player.h"
#include "race/Waypoint.h"

namespace mtb {
namespace {
constexpr float kReachedWaypoint = 5.0f;  // metres
}

// --- checkpoint ----------------------------------------------------------------------------------

void Checkpoint::Awake() {
  gameManager = Object::FindObjectOfType<MTBManager>();
  // Authored visible; all but the current one hide after a second (the race manager shows the
  // first again at two).
  if (!gameManager || gameManager->currentCheckPoint.Get() != this) Invoke(&Checkpoint::Hide, 1.0f);
}

// The whole object goes inactive, and Objective takes that state of the current checkpoint to mean
// it has been passed.
void Checkpoint::Hide() { gameObject()->SetActive(false); }

void Checkpoint::OnTriggerEnter(Collider& other) {
  if (other.gameObject()->layer() != LayerMask::NameToLayer("Player")) return;
  // Without a next one, currentCheckPoint stays on this checkpoint, and deactivating it below is
  // what lets Objective end the race.
  if (next) {
    next->gameObject()->SetActive(true);
    if (gameManager) gameManager->currentCheckPoint = next;
  }
  gameObject()->SetActive(false);
  if (GameManager::IsSFXControllerAvailable()) Kivo_SFXController::Instance()->PlaySingleSFX(SoundType::Checkpoint);
}

// --- finish --------------------------------------------------------------------------------------

namespace {
// A layer belongs to a single object and is not inherited, so the children are walked as well.
void SetLayerRecursively(GameObject& object, int layer) {
  object.SetLayer(layer);
  for (Transform* child : object.transform()->children()) SetLayerRecursively(*child->gameObject(), layer);
}
}  // namespace

void Objective::ClearOfTheRace(bicycle_code& bike) {
  if (bike.CompareTag("Player") || bike.gameObject()->layer() == LayerMask::NameToLayer("Player")) {
    // The player's bike keeps its layer (checkpoints and cameras know it by it): it stops
    // colliding with each bike instead.
    bike.DisableCollision(bike.GetComponentsInChildren<Collider>(true));
    return;
  }
  const int finished = kFinishedLayer;
  if (LayerMask::LayerToName(finished) != "Finished") LayerMask::SetLayerName(finished, "Finished");
  // Layer rules work on pairs: finished bikes ignore each other here, and the loop below adds a
  // pair for the layer of each bike in the race. The bike changes layer only after these pairs are
  // set.
  Physics::IgnoreLayerCollision(finished, finished);
  if (gameManager)
    for (const Ref<bicycle_code>& other : gameManager->bikesInRace)
      if (other) Physics::IgnoreLayerCollision(finished, other->gameObject()->layer());
  SetLayerRecursively(*bike.gameObject(), finished);
}

void Objective::Start() { gameManager = Object::FindObjectOfType<MTBManager>(); }

// The colliding object may be any part of a bike, so hub, bike and AI are looked up through its
// parents; whatever has no controlHub above it is ignored.
void Objective::OnTriggerEnter(Collider& other) {
  GameObject* object = other.gameObject();
  // 1.
  controlHub* hub = object->GetComponentInParent<controlHub>();
  if (!hub) return;
  // 2.
  hub->rearBrakeOn = true;
  // 3.
  if (bicycle_code* bike = object->GetComponentInParent<bicycle_code>()) {
    // Read before the flag is set, so a second collider of the same bike, or a later return to the
    // gate, neither records another finish nor clears the bike again. The game-over test below
    // still runs on each entry, which lets a player come back after passing an open checkpoint.
    const bool first = !bike->IsRaceComplete();
    // From here the race manager stops updating this bike's position; if it is the player's, it
    // stops ranking altogether.
    bike->SetIsRaceComplete(true);
    if (AI* ai = object->GetComponentInParent<AI>()) ai->SetEnabled(false);
    if (first) {
      if (gameManager) gameManager->RecordFinish(*bike);
      ClearOfTheRace(*bike);
    }
  }
  // 4. The race ends for the player once the last checkpoint is passed (and only once).
  if (object->CompareTag("Player") && gameManager && gameManager->currentCheckPoint &&
      !gameManager->currentCheckPoint->gameObject()->activeInHierarchy() && !gameManager->IsGameOver())
    gameManager->GameOver();
  // 5.
  Log::Info("Objective Trigered with " + object->name());
}

// --- progress tracker ----------------------------------------------------------------------------

void Player::SetPath(Transform* course) {
  path = course;
  // gameManager has to be set before this call, otherwise tracking starts from waypoint 0 whatever
  // part of the course is raced.
  index = gameManager ? gameManager->startingIndex : 0;
  waypoints = Waypoint::CourseRefsOf(course);
  nextTarget = index >= 0 && index < static_cast<int>(waypoints.size()) ? waypoints[static_cast<size_t>(index)]
                                                                          : Ref<Waypoint>();
  // Gives the ranking a distance at once, without waiting for the first Update.
  UpdateDistance();
  isInitialized = true;
}

// Progress is the target's atDistance less the straight line to it: 8 m short of a waypoint at 120
// m gives 112. It can be negative, as 25 m before the first race waypoint, credited with 10 m,
// gives -15.
void Player::UpdateDistance() {
  if (!bicycleController || !nextTarget) return;
  bicycleController->distanceTraveled =
      nextTarget->atDistance - Vector3::Distance(transform()->position(), nextTarget->transform()->position());
}

void Player::Update() {
  if (!isInitialized || index < 0 || index >= static_cast<int>(waypoints.size())) return;
  // 1.
  if (Waypoint* w = waypoints[static_cast<size_t>(index)];
      w && Vector3::Distance(transform()->position(), w->transform()->position()) < kReachedWaypoint) {
    // At most one waypoint is passed per frame. Beyond lastIndex the index still grows but
    // nextTarget stays: with lastIndex 9, reaching waypoint 9 makes index 10 and distances are
    // still measured to waypoint 9.
    ++index;
    if (gameManager && index <= gameManager->lastIndex && index < static_cast<int>(waypoints.size()))
      nextTarget = waypoints[static_cast<size_t>(index)];
  }
  // 2.
  UpdateDistance();
  if (!bicycleController) return;
  const float bikeSpeed = bicycleController->bikeSpeed;
  // 3.
  if (spNeedle) spNeedle->SetEulerAngles(Vector3(0, 0, -meeterAngle.Evaluate(bikeSpeed)));
  // 4. The label is written at most about three times a second.
  if (timeToShowSpeed > 0.3f) {
    // The cast drops the fraction, so 27.9 shows as "27 K/h".
    if (speedText) speedText->SetText(std::to_string(static_cast<int>(bikeSpeed)) + " K/h");
    timeToShowSpeed = 0;
  }
  timeToShowSpeed += Time::deltaTime();
}

}  // namespace mtb
