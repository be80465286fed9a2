#include "race/AI.h"

#include <cmath>

#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "kit/GameManager.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"
#include "race/MTBManager.h"
#include "race/Waypoint.h"

namespace mtb {
namespace {
constexpr float kReachedWaypoint = 5.0f;  // metres
constexpr int kGroundLayers = 31;
constexpr float kGroundRay = 2.0f;
}  // namespace

void AI::Start() {
  // 1.
  gameManager = Object::FindObjectOfType<MTBManager>();
  wheelF = bicycleController ? bicycleController->coll_frontWheel : nullptr;
  index = gameManager ? gameManager->startingIndex : 0;
  // 2.
  if (gameManager) waypoints = gameManager->waypoints;
  if (waypoints.empty()) waypoints = Waypoint::CourseRefsOf(path);
  // 3.
  if (!waypoints.empty() && index >= 0 && index < static_cast<int>(waypoints.size())) nextTarget = waypoints[static_cast<size_t>(index)];
  // 4.
  normalLegPower = bicycleController ? bicycleController->LegsPower : 0;
  currentTarget = transform();
  // 5.
  UpdateDistance();
}

bool AI::Sense(const Transform& self, const Vector3& sensorPosition, float sensorAngle, float length, float maxSteer,
               float& steerAngle) {
  const Vector3 origin = self.position() + self.forward() * sensorPosition.z + self.up() * sensorPosition.y;
  const Vector3 forward = self.forward();
  const Vector3 up = self.up();
  auto cast = [&](const Vector3& direction, RaycastHit& hit) {
    return Physics::Raycast(origin, direction, hit, length, Physics::AllLayers, QueryTriggerInteraction::Ignore) &&
           !(hit.collider && hit.collider->CompareTag("Ground"));
  };
  bool avoiding = false;
  float a = 0;
  RaycastHit hit;
  if (cast(Quaternion::AngleAxis(sensorAngle, up) * forward, hit)) {
    avoiding = true;
    a = -0.5f;
  }
  if (cast(Quaternion::AngleAxis(-sensorAngle, up) * forward, hit)) {
    avoiding = true;
    a += 0.5f;
  }
  if (a == 0 && cast(forward, hit)) {
    avoiding = true;
    a = hit.normal.x < 0 ? -1.0f : 1.0f;
  }
  if (avoiding) steerAngle = a * maxSteer;
  return avoiding;
}

void AI::FixedUpdate() {
  // 1. Idle until the race is released or once past the end of the list.
  if (!gameManager || !bicycleController || !aiControlHub || !wheelF) return;
  if (index >= static_cast<int>(waypoints.size()) || index < 0 || !gameManager->startGame) return;
  bicycle_code& bike = *bicycleController;
  controlHub& hub = *aiControlHub;
  const float dt = Time::fixedDeltaTime();
  Transform* self = transform();

  // 2. Passing within reach of a waypoint advances the target.
  if (Waypoint* w = waypoints[static_cast<size_t>(index)];
      w && Vector3::Distance(self->position(), w->transform()->position()) < kReachedWaypoint) {
    w->gizmozColor = Color::yellow;
    ++index;
    if (index <= gameManager->lastIndex && index < static_cast<int>(waypoints.size())) {
      currentTarget = nextTarget ? nextTarget->transform() : self;
      nextTarget = waypoints[static_cast<size_t>(index)];
    }
    if (index >= static_cast<int>(waypoints.size())) return;
  }
  // 3. Stuck timer; the ray is cast only while the bike is nearly still.
  const Transform* front = wheelF->transform();
  if (std::fabs(bike.bikeSpeed) < 1 && !Physics::RaycastAll(front->position(), -front->up(), kGroundRay, kGroundLayers).empty())
    stoppedTime += dt;
  else
    stoppedTime = 0;
  // 4. Restart at the waypoint it was heading for, at most once per cool-down.
  if (stoppedTime > stopTimeReverse && reverseTime == 0) {
    reverseTime = reverseAttemptTime;
    if (Waypoint* w = waypoints[static_cast<size_t>(index)]) bike.Restart(w->transform());
  }
  // 5.
  reverseTime = Mathf::Max(0.0f, reverseTime - dt);
  // 6.
  maxSteerAngle = 45;
  // 7.
  avoiding = Sense(*self, frontSensorPosition, frontSensorAngle, sensorLength, maxSteerAngle, targetSteerAngle);
  // 8. Steer to the waypoint: the sine of the bearing, scaled.
  if (!avoiding) {
    if (Waypoint* w = waypoints[static_cast<size_t>(index)]) {
      const Vector3 p = self->InverseTransformPoint(w->transform()->position());
      const float length = p.magnitude();
      targetSteerAngle = length > 0 ? p.x / length * maxSteerAngle : 0;
    }
  }
  // 9. Steering reacts faster the faster the bike goes, and not at all at a standstill.
  wheelF->SetSteerAngle(Mathf::Lerp(wheelF->steerAngle(), targetSteerAngle, dt * bike.bikeSpeed));
  if (!nextTarget) return;
  const Waypoint& next = *nextTarget;
  // 10. Pedal effort: a high hint means "ride freely" (a fresh random effort each step);
  //     climbing or level with the target means full effort.
  speed = next.input;
  if (speed >= 0.8f) speed = Random::Range(0.0f, 0.8f - 1e-6f);
  if (self->position().y < next.transform()->position().y + 2.0f) speed = 1;
  // 11. Speed cap by level.
  if (bike.bikeSpeed < static_cast<float>(GameManager::Instance().CurrentLevel) + 15.0f)
    hub.Vertical = speed / 1.112f;
  else
    hub.Vertical = 0;
  if (next.input < 0) hub.Vertical *= 1.112f;
  // 12.
  hub.rearBrakeOn = next.brake;
  // 13.
  UpdateDistance();
}

void AI::UpdateDistance() {
  if (!bicycleController || !nextTarget) return;
  bicycleController->distanceTraveled =
      nextTarget->atDistance - Vector3::Distance(transform()->position(), nextTarget->transform()->position());
}

}  // namespace mtb
