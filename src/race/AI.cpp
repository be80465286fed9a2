#include "race/AI.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <vector>

#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "platform/core/Random.h"
#include "platform/core/Tags.h"
#include "platform/core/Time.h"
#include "platform/math/LayerMask.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "race/MTBManager.h"
#include "race/Objective.h"
#include "race/Waypoint.h"

namespace mtb {
namespace {
constexpr float kReachedWaypoint = 5.0f;  // metres
constexpr int kGroundLayers = 31;
constexpr float kGroundRay = 2.0f;
constexpr float kProgressMetres = 1.0f;  // what counts as getting further along the course

// A finished bike is out of the race: riders behind ride through it rather than round it.
// Finished computer bikes are on their own layer; the player's keeps its layer, so only a collider
// on that one needs its bike looked up.
bool IsFinishedBike(const Collider& collider) {
  const int layer = collider.gameObject()->layer();
  if (layer == Objective::kFinishedLayer) return true;
  static const int playerLayer = LayerMask::NameToLayer("Player");
  if (layer != playerLayer) return false;
  const Rigidbody* body = collider.attachedRigidbody();
  const bicycle_code* bike = body ? body->GetComponent<bicycle_code>() : nullptr;
  return bike && bike->IsRaceComplete();
}

// What a sensor counts as an obstacle: not ground, not a finished bike. The tag is compared by its
// interned id: the terrain is offered on every query.
bool IsObstacle(const Collider& collider) {
  return !collider.gameObject()->CompareTag(Tags::Ground) && !IsFinishedBike(collider);
}

// A collider a sensor ray may meet, with the corners of the broad box it was found by.
struct NearCollider {
  Collider* collider;
  Vector3 lo, hi;
};

// Whether the segment from `from` along `span` passes through the box from `lo` to `hi` (slab test).
bool SegmentMeetsBox(const Vector3& from, const Vector3& span, const Vector3& lo, const Vector3& hi) {
  float enter = 0, exit = 1;
  for (int axis = 0; axis < 3; ++axis) {
    const float o = from[axis], d = span[axis];
    if (std::fabs(d) < 1e-9f) {
      if (o < lo[axis] || o > hi[axis]) return false;
      continue;
    }
    float t0 = (lo[axis] - o) / d, t1 = (hi[axis] - o) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    exit = std::min(exit, t1);
    if (enter > exit) return false;
  }
  return true;
}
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
               float& steerAngle, const Rigidbody* ownBody) {
  // The side rays are forward turned about the rider's up axis by the sensor angle.
  const Quaternion rotation = self.rotation();
  const Vector3 forward = rotation * Vector3::forward;
  // The computer riders all sense at one angle and the player's autopilot at another, step after
  // step: the sine and cosine of the last two angles are kept (matched by their bits, so -0 is not
  // taken for 0), the one just used first.
  struct Turn {
    bool known = false;
    uint32_t angle = 0;
    float sine = 0, cosine = 0;
  };
  static std::array<Turn, 2> turns;
  const uint32_t angleBits = std::bit_cast<uint32_t>(sensorAngle);
  if (!turns[0].known || turns[0].angle != angleBits) {
    if (turns[1].known && turns[1].angle == angleBits) {
      std::swap(turns[0], turns[1]);
    } else {
      turns[1] = turns[0];
      turns[0] = {true, angleBits, Mathf::Sin(sensorAngle * Mathf::Deg2Rad), Mathf::Cos(sensorAngle * Mathf::Deg2Rad)};
    }
  }
  const float sine = turns[0].sine, cosine = turns[0].cosine;
  const Vector3 rightRay = rotation * Vector3(sine, 0, cosine);
  const Vector3 leftRay = rotation * Vector3(-sine, 0, cosine);
  const Vector3 origin = self.position() + forward * sensorPosition.z + (rotation * Vector3::up) * sensorPosition.y;
  // Most of the time there is nothing but ground around a rider. One broad query over the region
  // the three rays sweep finds what a ray could count (not ground, not this bike); a ray whose
  // segment misses the bounds of all of those is not cast, as it could not fire.
  Bounds swept(origin, Vector3::zero);
  for (const Vector3& d : {forward, rightRay, leftRay}) swept.Encapsulate(origin + d * length);
  // A handful of neighbours at most; beyond that every ray is simply cast. Only the slots taken are
  // written.
  constexpr size_t kRoom = 8;
  struct Candidates {
    Candidates() {}
    union {
      NearCollider found[kRoom];
    };
    size_t count = 0;
    bool crowded = false;
  } near;
  auto collect = [&near](Collider* c, const Bounds& broad) {
    if (!IsObstacle(*c)) return true;
    if (near.count == kRoom) {
      near.crowded = true;
      return false;
    }
    near.found[near.count++] = {c, broad.min(), broad.max()};
    return true;
  };
  Physics::OverlapBounds(swept, Physics::AllLayers, QueryTriggerInteraction::Ignore, ownBody, collect);
  if (near.count == 0 && !near.crowded) return false;
  // A ray can only fire if it meets one of those; then the full ray decides, since the ground
  // may stand in front of it.
  auto mayHit = [&](const Vector3& direction) {
    if (near.crowded) return true;
    RaycastHit probe;
    const Vector3 span = direction * length;
    for (size_t i = 0; i < near.count; ++i)
      if (SegmentMeetsBox(origin, span, near.found[i].lo, near.found[i].hi) &&
          near.found[i].collider->Raycast(origin, direction, probe, length))
        return true;
    return false;
  };
  const int seen = Physics::AllLayers & ~(1 << Objective::kFinishedLayer);
  auto cast = [&](const Vector3& direction, RaycastHit& hit) {
    return mayHit(direction) && Physics::Raycast(origin, direction, hit, length, seen, QueryTriggerInteraction::Ignore) &&
           !(hit.collider && !IsObstacle(*hit.collider));
  };
  bool avoiding = false;
  float a = 0;
  RaycastHit hit;
  if (cast(rightRay, hit)) {
    avoiding = true;
    a = -0.5f;
  }
  if (cast(leftRay, hit)) {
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
  // 1. Idle until the race is released or once past the end of the list. Each handle is resolved
  //    once: nothing below destroys the manager, the bike, its controls or its wheel.
  MTBManager* manager = gameManager;
  bicycle_code* bikeFound = bicycleController;
  controlHub* hubFound = aiControlHub;
  WheelCollider* wheel = wheelF;
  if (!manager || !bikeFound || !hubFound || !wheel) return;
  if (index >= static_cast<int>(waypoints.size()) || index < 0 || !manager->startGame) return;
  bicycle_code& bike = *bikeFound;
  controlHub& hub = *hubFound;
  const float dt = Time::fixedDeltaTime();
  Transform* self = transform();

  // 2. Passing within reach of a waypoint advances the target.
  if (Waypoint* w = waypoints[static_cast<size_t>(index)];
      w && Vector3::Distance(self->position(), w->transform()->position()) < kReachedWaypoint) {
    w->gizmozColor = Color::yellow;
    ++index;
    if (index <= manager->lastIndex && index < static_cast<int>(waypoints.size())) {
      currentTarget = nextTarget ? nextTarget->transform() : self;
      nextTarget = waypoints[static_cast<size_t>(index)];
    }
    if (index >= static_cast<int>(waypoints.size())) return;
  }
  // The waypoint headed for, from here on.
  Waypoint* target = waypoints[static_cast<size_t>(index)];
  // 3. Stuck timer; the ray is cast only while the bike is nearly still. Gate volumes are not
  //    ground: a front wheel hanging in the air inside a checkpoint is not standing on anything.
  const Transform* front = wheel->transform();
  if (std::fabs(bike.bikeSpeed) < 1 &&
      Physics::RaycastAny(front->position(), -front->up(), kGroundRay, kGroundLayers, QueryTriggerInteraction::Ignore))
    stoppedTime += dt;
  else
    stoppedTime = 0;
  // 4. Restart at the waypoint it was heading for, at most once per cool-down.
  if (stoppedTime > stopTimeReverse && reverseTime == 0) {
    reverseTime = reverseAttemptTime;
    if (target) bike.Restart(target->transform());
  }
  // 5.
  reverseTime = Mathf::Max(0.0f, reverseTime - dt);
  // A rider that gets nowhere for long is put back at the waypoint it is heading for, as the
  // stuck rule does, even if it never stands still.
  if (!racing || bike.distanceTraveled > bestDistance + kProgressMetres) {
    racing = true;
    bestDistance = bike.distanceTraveled;
    noProgressTime = 0;
  } else if ((noProgressTime += dt) > noProgressRestart) {
    if (target) bike.Restart(target->transform());
    racing = false;
  }
  // 6.
  maxSteerAngle = 45;
  // 7.
  avoiding = Sense(*self, frontSensorPosition, frontSensorAngle, sensorLength, maxSteerAngle, targetSteerAngle,
                   bike.m_Rigidbody);
  // 8. Steer to the waypoint: the sine of the bearing, scaled.
  if (!avoiding && target) {
    const Vector3 p = self->InverseTransformPoint(target->transform()->position());
    const float length = p.magnitude();
    targetSteerAngle = length > 0 ? p.x / length * maxSteerAngle : 0;
  }
  // 9. Steering reacts faster the faster the bike goes, and not at all at a standstill.
  wheel->SetSteerAngle(Mathf::Lerp(wheel->steerAngle(), targetSteerAngle, dt * bike.bikeSpeed));
  const Waypoint* nextFound = nextTarget;
  if (!nextFound) return;
  const Waypoint& next = *nextFound;
  // 10. Pedal effort: a high hint means "ride freely" (a fresh random effort each step);
  //     climbing or level with the target means full effort.
  speed = next.input;
  if (speed >= 0.8f) speed = Random::Range(0.0f, 0.8f - 1e-6f);
  if (self->position().y < next.transform()->position().y + 2.0f) speed = 1;
  // 11. Speed cap by the level the race is played at.
  if (bike.bikeSpeed < static_cast<float>(manager->RaceLevel()) + 15.0f)
    hub.Vertical = speed / 1.112f;
  else
    hub.Vertical = 0;
  if (next.input < 0) hub.Vertical *= 1.112f;
  // 12.
  hub.rearBrakeOn = next.brake;
  // 13.
  WriteDistance(bike, next);
}

void AI::UpdateDistance() {
  if (bicycle_code* bike = bicycleController)
    if (const Waypoint* next = nextTarget) WriteDistance(*bike, *next);
}

void AI::WriteDistance(bicycle_code& bike, const Waypoint& next) const {
  bike.distanceTraveled = next.atDistance - Vector3::Distance(transform()->position(), next.transform()->position());
}

}  // namespace mtb
