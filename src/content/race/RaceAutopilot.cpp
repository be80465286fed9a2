#include "content/race/RaceAutopilot.h"

#include "bike/MobileInputController.h"
#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "race/AI.h"
#include "race/MTBManager.h"
#include "race/Player.h"
#include "race/Waypoint.h"

namespace mtb {
namespace {
constexpr float kSteerRate = 3;  // per second, as the touch buttons steer
// Where it looks for riders in the way: 1 m ahead of the bike, 0.6 m up, three rays 6 m long.
const Vector3 kSensorPosition(0, 0.6f, 1);
constexpr float kSensorAngle = 20;   // degrees
constexpr float kSensorLength = 6;   // metres
}

void RaceAutopilot::Update() {
  if (!hub || !bike || !tracker || !gameManager || !gameManager->startGame) return;
  controlHub& input = *hub;
  const float dt = Time::deltaTime();
  if (bike->IsRaceComplete()) {
    input.Vertical = 0;
    input.Horizontal = 0;
    input.rearBrakeOn = true;
    return;
  }
  // Heading for the waypoint the tracker counts as next, also past the race's last one.
  const int index = tracker->targetIndex();
  Waypoint* next = index >= 0 && index < static_cast<int>(tracker->waypoints.size())
                       ? tracker->waypoints[static_cast<size_t>(index)].Get()
                       : tracker->nextTarget.Get();
  if (!next) return;
  const Vector3 p = bike->transform()->InverseTransformPoint(next->transform()->position());
  const float length = p.magnitude();
  float wanted = length > 0 ? Mathf::Clamp(p.x / length * steerGain, -1.0f, 1.0f) : 0;
  // A rider in the way is passed on one side, as a player would, with the computer riders' own
  // sensor rule.
  float around = 0;
  if (AI::Sense(*bike->transform(), kSensorPosition, kSensorAngle, kSensorLength, 1, around, bike->m_Rigidbody))
    wanted = around;
  input.Horizontal = Mathf::MoveTowards(input.Horizontal, wanted, kSteerRate * dt);
  input.rearBrakeOn = next->brake;
  // The pedal button is let go while braking and pressed again after.
  if (input.rearBrakeOn) {
    input.Vertical = 0;
  } else {
    input.Vertical = Mathf::Clamp(input.Vertical + dt, 0.0f, MobileInputController::kFullPedal * Mathf::Clamp01(effort));
    input.VerticalMassShift = input.Vertical;
  }
}

}  // namespace mtb
