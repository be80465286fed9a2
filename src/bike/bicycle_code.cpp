#include "bike/bicycle_code.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bike/ChaseCamera.h"
#include "bike/biker_logic_mecanim.h"
#include "bike/controlHub.h"
#include "bike/pedalControls.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Visibility.h"
#include "platform/math/Mathf.h"
#include "platform/math/SameBits.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "race/MTBManager.h"
#include "race/Waypoint.h"

namespace mtb {
namespace {

// Layers 0..4: the ground test ignores bikes (layer "Player") and anything else above 4.
constexpr int kGroundLayers = 31;
constexpr float kGroundRay = 2.0f;  // metres below each wheel collider

// The tangent of how far an angle may stray from 0 either way and still be outside the band
// [from, to] of 0..360 degrees by a hundredth of a degree (far more than the angles' rounding),
// or 0 when the band leaves no such room.
double TanClearOfBand(float from, float to) {
  const double room = std::min(static_cast<double>(from), 360.0 - to) - 0.01;
  if (!(from <= to) || !(room > 0.0)) return 0.0;
  return std::tan(std::min(room, 89.0) * (3.14159265358979323846 / 180.0));
}

float Roll(const Transform& t) { return t.localEulerAngleZ(); }
float Pitch(const Transform& t) { return t.localEulerAngleX(); }

// Riding without the brake the grip stays at full step after step: the curve is written only when
// the stiffness changes (to the last bit, so what the wheel holds is always what a write would
// have left).
void SetSidewaysStiffness(WheelCollider& wheel, float stiffness) {
  if (SameBits(wheel.sidewaysFriction().stiffness, stiffness)) return;
  WheelFrictionCurve curve = wheel.sidewaysFriction();
  curve.stiffness = stiffness;
  wheel.SetSidewaysFriction(curve);
}

}  // namespace

bicycle_code::bicycle_code() : wheelbarRestrictCurve({Keyframe{0, 20, 0, 0}, Keyframe{100, 1, 0, 0}}) {}

void bicycle_code::OnEnable() { MTBManager::OnGameStateChange.Add(this, &bicycle_code::OnGameStateChange); }
void bicycle_code::OnDisable() { MTBManager::OnGameStateChange.Remove(this, &bicycle_code::OnGameStateChange); }

void bicycle_code::setPath(Transform* course) {
  path = course ? course->gameObject() : nullptr;
  spawnPoint = Waypoint::CourseRefsOf(course);
  isInitialized = true;
}

float bicycle_code::CurrentSpeed() const { return m_Rigidbody ? m_Rigidbody->velocity().magnitude() * 2.2369363f : 0; }

void bicycle_code::ApplyLocalPositionToVisuals(WheelCollider& collider, bool isAtLeft) {
  Transform* wheel = collider.transform()->GetChild(0);
  if (!wheel) return;
  Vector3 position;
  Quaternion rotation;
  collider.GetWorldPose(position, rotation);
  wheel->SetPositionAndRotation(position, rotation);
  if (isAtLeft) wheel->Rotate(Vector3(collider.rpm() / 60.0f * 360.0f * Time::deltaTime(), 0, 0));
}

// --- start-up ------------------------------------------------------------------------------------

void bicycle_code::Start() {
  // 1. The player's bike hands itself to the chase camera.
  if (CompareTag("Player")) {
    if (Camera* main = Camera::main())
      if (auto* chase = main->GetComponent<ChaseCamera>())
        chase->SetCamSetting(transform(), rider ? rider->transform() : nullptr, &cameraViews);
  }
  // 2. Computer bikes know their course from the start; the player's comes through setPath.
  if (isAIBike) {
    spawnPoint = Waypoint::CourseRefsOf(path ? path->transform() : nullptr);
    isInitialized = true;
  }
  // 3.
  rearPend = static_cast<bool>(rearPendulumn);
  frontWheelAPD = coll_frontWheel->forceAppPointDistance();
  // 4. The bike's own pedal assembly: one shared by every bike let the player's stunt flag hold off
  // the computer riders' crash tests (and theirs the player's). The scene's first one remains the
  // fallback for a bike built without its own.
  Transform* ownPedals = transform()->Find("bicycle_pedals");
  pedals = ownPedals ? ownPedals->gameObject() : GameObject::Find("bicycle_pedals");
  linkToStunt = pedals ? pedals->GetComponent<pedalControls>() : nullptr;
  // 5. Moving the centre of mass must not change how the body resists turning.
  const Vector3 inertia = m_Rigidbody->inertiaTensor();
  m_Rigidbody->SetCenterOfMass(CoM->localPosition());
  m_Rigidbody->SetInertiaTensor(inertia);
  m_Rigidbody->SetInterpolation(RigidbodyInterpolation::Interpolate);
  // 6.
  frontBrakePower *= 30;
  LegsPower *= 20;
  // 7.
  normalRearSuspSpring = static_cast<int>(coll_rearWheel->suspensionSpring().spring);
  normalFrontSuspSpring = static_cast<int>(coll_frontWheel->suspensionSpring().spring);
  // 8.
  baseDistance = coll_frontWheel->transform()->localPosition().z - coll_rearWheel->transform()->localPosition().z;
  // 9.
  if (meshRearWheel) {
    Vector3 p = meshRearWheel->transform()->localPosition();
    p.y += coll_rearWheel->suspensionDistance() * -0.25f;
    meshRearWheel->transform()->SetLocalPosition(p);
  }
  // 10.
  Vector3 rear = coll_rearWheel->transform()->localPosition();
  rear.y = rear.y - rear.y / 20.0f;
  coll_rearWheel->transform()->SetLocalPosition(rear);
}

// --- fixed step ----------------------------------------------------------------------------------

void bicycle_code::FixedUpdate() {
  Rigidbody& body = *m_Rigidbody;
  const controlHub& input = *outsideControls;
  const bool released = !gameManager || gameManager->startGame;

  // 1. Hold at the start line (also before the bike is initialised).
  if (!released && BothWheelsOnGround()) {
    body.SetVelocity(Vector3::zero);
    body.SetDrag(1);
    body.SetAngularDrag(1);
  } else {
    body.SetDrag(0.5f);
    body.SetAngularDrag(0.5f);
  }
  // 2.
  if (!isInitialized) return;
  // 3.
  if (!isRaceComplete && gameManager) completionTime = static_cast<int>(gameManager->time);
  // 4.
  Log::Debug("initialized");
  // 5.–7. place only what is drawn (wheels, swing arm, fork leg; nothing rides on them), so they
  // wait while the engine draws nobody's bike here (no window, or out of every camera's view).
  const bool drawn = Visibility::IsDrawn(*gameObject());
  // 5.
  if (drawn) {
    ApplyLocalPositionToVisuals(*coll_frontWheel, false);
    ApplyLocalPositionToVisuals(*coll_rearWheel, false);
  }
  // 6. The swing arm follows the rear wheel's travel.
  if (drawn && rearPend && meshRearWheel) {
    const Vector3 e = rearPendulumn->localEulerAngles(Quaternion::kYaw | Quaternion::kRoll);
    rearPendulumn->SetLocalEulerAngles(Vector3(meshRearWheel->transform()->localPosition().y * 100.0f - 8.0f, e.y, e.z));
  }
  // 7. The lower fork leg follows the front wheel, which moves back as the fork compresses.
  if (drawn && suspensionFront_down && meshFrontWheel) {
    Transform* fork = suspensionFront_down;
    Transform* wheel = meshFrontWheel->transform();
    Vector3 f = fork->localPosition();
    f.y = wheel->localPosition().y - 0.15f;
    fork->SetLocalPosition(f);
    Vector3 w = wheel->localPosition();
    w.z += -(fork->localPosition().y + 0.4f) / 5.0f;
    wheel->SetLocalPosition(w);
  }
  const float speed = body.velocity().magnitude();
  // 8. Drag grows with speed.
  if (!crashed) {
    body.SetDrag(speed / 250.0f * airRes);
    body.SetAngularDrag(speed / 20.0f + 7.0f);
  }
  // 9. Speed read-out, km/h rounded to 0.1 with halves to even.
  bikeSpeed = Mathf::Round(speed * 3.6f * 10.0f) * 0.1f;
  // 10. The front tyre's contact point moves down with speed.
  coll_frontWheel->SetForceAppPointDistance(Mathf::Max(frontWheelAPD - bikeSpeed / 1000.0f, 0.001f));
  // 11.
  if (crashed)
    RestoreRearSpring();
  else
    Drive(input.Vertical);
  // 12. Front suspension restoration: the spring drops to 0 once, then climbs 500 a step.
  {
    JointSpring spring = coll_frontWheel->suspensionSpring();
    if (forgeBlocked) {
      spring.spring = 0;
      forgeBlocked = false;
    }
    if (spring.spring < normalFrontSuspSpring) spring.spring += 500;
    coll_frontWheel->SetSuspensionSpring(spring);
  }
  // 13.
  RearBrake();
  // 14. Reverse toggles only at a standstill; a request made while moving waits.
  if (!crashed && outsideControls->reverse && bikeSpeed <= 0) {
    outsideControls->reverse = false;
    isReverseOn = !isReverseOn;
  }
  // 15.–16. Computer riders steer the front wheel themselves, so only a steering bike needs the
  // speed's steering limit.
  if (!isAIBike) {
    tempMaxWheelAngle = wheelbarRestrictCurve.Evaluate(bikeSpeed);
    Steer();
  }
  // 17.
  WeightShift();
  // 18.
  Coast();
  // 19.
  CentreWeight();
  // 20.
  CrashTest();
  // 21.
  if (crashed) coll_rearWheel->SetMotorTorque(0);
  // 22.
  StuckTest();
}

void bicycle_code::Drive(float v) {
  Rigidbody& body = *m_Rigidbody;
  Transform* com = CoM;
  const bool sprint = v > 0.9f && !isReverseOn;
  if (v > 0 && !isReverseOn) {
    // 11.1 Pedalling. A computer bike rolling backwards pushes harder to get going again.
    coll_frontWheel->SetBrakeTorque(0);
    const bool rollingBack = isAIBike && transform()->InverseTransformDirection(body.velocity()).z < 0;
    coll_rearWheel->SetMotorTorque((rollingBack ? LegsPower + 500.0f : LegsPower) * v);
    com->SetLocalPosition(Vector3(com->localPosition().x, normalCoM, tmpMassShift));
    CopyCentreOfMass();
  }
  if (v > 0 && isReverseOn) {
    // 11.2 Reverse pedalling: a negative torque that fades as the bike speeds up, to nothing at
    // reverseSpeedLimit × V. A fixed fade of 50 per km/h turned positive above LegsPower × V / 100
    // km/h (half a km/h) and drove a reversing bike forwards ever faster.
    const float fadePerKmh = 0.5f * LegsPower / Mathf::Max(reverseSpeedLimit, 0.1f);
    const float torque = bikeSpeed < reverseSpeedLimit ? bikeSpeed * fadePerKmh - 0.5f * LegsPower * v : 0.0f;
    coll_rearWheel->SetMotorTorque(Mathf::Min(torque, 0.0f));
    com->SetLocalPosition(Vector3(com->localPosition().x, normalCoM, tmpMassShift));
    CopyCentreOfMass();
  }
  if (sprint) {
    // 11.3 Sprint: more torque, the weight forward and low, a stiff rear spring.
    coll_frontWheel->SetBrakeTorque(0);
    coll_rearWheel->SetMotorTorque(1.2f * LegsPower);
    body.SetAngularDrag(20);
    Vector3 c = com->localPosition();
    c.z = tmpMassShift - (1.38f - baseDistance / 1.4f);
    const float r = Roll(*transform());
    float o = 0;
    if (r < 70) o = Mathf::Min(r / 30.0f, 0.5f);
    if (r > 290) o = Mathf::Min((360.0f - r) / 30.0f, 0.5f);
    const float d = bikeSpeed / 3.0f / 100.0f;
    c.y = -(0.995f - baseDistance / 2.8f) - (d + o > 0.5f ? 0.5f : d);
    com->SetLocalPosition(c);
    CopyCentreOfMass();
    SetRearSpring(200000);
  } else {
    // 11.4
    RestoreRearSpring();
  }
}

void bicycle_code::RearBrake() {
  if (!crashed && outsideControls->rearBrakeOn) {
    Transform* com = CoM;
    // 13.1
    coll_rearWheel->SetBrakeTorque(frontBrakePower * 0.5f);
    // 13.2 Nose up by more than 10 degrees: keep the weight where the rider put it.
    const float p = Pitch(*transform());
    if (p > 180 && p < 350) {
      Vector3 c = com->localPosition();
      c.z = tmpMassShift;
      com->SetLocalPosition(c);
    }
    // 13.3
    coll_frontWheel->SetForceAppPointDistance(0.25f);
    // 13.4 The rear tyre loses sideways grip while braking, less so at speed.
    stiffPowerGain = Mathf::Min(stiffPowerGain + 0.025f - bikeSpeed / 10000.0f, 0.9f - bikeSpeed / 300.0f);
    // 13.5
    Vector3 c = com->localPosition();
    c.z += 0.05f;
    if (c.z >= 0.5f) c.z = 0.5f;
    com->SetLocalPosition(c);
    // 13.6 (the body's centre of mass follows at the next copy)
    SetSidewaysStiffness(*coll_rearWheel, 0.9f - stiffPowerGain);
  } else {
    coll_rearWheel->SetBrakeTorque(0);
    stiffPowerGain = Mathf::Max(stiffPowerGain - 0.05f, 0.0f);
    SetSidewaysStiffness(*coll_rearWheel, 1.0f - stiffPowerGain);
    SetSidewaysStiffness(*coll_frontWheel, 1.0f - stiffPowerGain);
  }
}

void bicycle_code::Steer() {
  WheelCollider& front = *coll_frontWheel;
  if (crashed) {
    front.SetSteerAngle(0);
    return;
  }
  const float h = outsideControls->Horizontal;
  if (h != 0) {
    front.SetSteerAngle(Mathf::Lerp(front.steerAngle(), tempMaxWheelAngle * h, Time::fixedDeltaTime() * 10.0f));
    if (steeringWheel) {
      const Quaternion wheelRotation = front.transform()->rotation();
      // The collider's quaternion z, read as degrees, rolls the bars by at most a degree.
      steeringWheel->SetRotation(wheelRotation * Quaternion::Euler(0, front.steerAngle(), wheelRotation.z));
    }
  } else {
    front.SetSteerAngle(0);  // snaps straight; the bars keep their last pose
  }
}

void bicycle_code::WeightShift() {
  const controlHub& input = *outsideControls;
  Transform* com = CoM;
  if (input.VerticalMassShift != 0) {
    tmpMassShift = input.VerticalMassShift / 12.5f;
    Vector3 c = com->localPosition();
    c.z = tmpMassShift;
    com->SetLocalPosition(c);
    CopyCentreOfMass();
  }
  if (input.HorizontalMassShift != 0) {
    Vector3 c = com->localPosition();
    c.x = input.HorizontalMassShift / 40.0f;
    com->SetLocalPosition(c);
    CopyCentreOfMass();
  }
}

void bicycle_code::Coast() {
  const controlHub& input = *outsideControls;
  // A negative Vertical never brakes: it only releases the wheels.
  if ((!crashed && input.Vertical == 0 && !input.rearBrakeOn && !StuntIsOn()) || input.Vertical < 0) {
    CoM->SetLocalPosition(Vector3(CoM->localPosition().x, normalCoM, tmpMassShift));
    SetAllTorques(0, 0, 0, 0);
    CopyCentreOfMass();
  }
}

void bicycle_code::CentreWeight() {
  const controlHub& input = *outsideControls;
  Transform* com = CoM;
  if (input.VerticalMassShift == 0 && input.Vertical >= 0 && input.Vertical <= 0.9f && !input.rearBrakeOn &&
      !StuntIsOn()) {
    Vector3 c = com->localPosition();
    c.z = 0;
    com->SetLocalPosition(c);
    tmpMassShift = 0;
  }
  if (input.HorizontalMassShift == 0 && input.Vertical <= 0 && !input.rearBrakeOn) {
    Vector3 c = com->localPosition();
    c.x = 0;
    com->SetLocalPosition(c);
  }
}

void bicycle_code::CrashTest() {
  // Riding near level is plainly clear of both bands: then the angles themselves are not needed.
  const float bands[4] = {crashAngle01, crashAngle02, crashAngle03, crashAngle04};
  if (std::memcmp(bands, clearOfBands_, sizeof bands) != 0) {
    std::memcpy(clearOfBands_, bands, sizeof bands);
    tanClearRoll_ = TanClearOfBand(crashAngle01, crashAngle02);
    tanClearPitch_ = TanClearOfBand(crashAngle03, crashAngle04);
  }
  if (transform()->localRotation().CertainlyLevelWithin(tanClearPitch_, tanClearRoll_)) return;
  const Vector3 attitude = transform()->localEulerAngles(Quaternion::kPitch | Quaternion::kRoll);
  const float r = attitude.z;  // roll
  const float p = attitude.x;  // pitch
  const bool inBand = (crashAngle01 <= r && r <= crashAngle02) || (crashAngle03 <= p && p <= crashAngle04);
  if (!inBand || StuntIsOn()) return;
  if (!crashed) ++crashCount_;
  m_Rigidbody->SetDrag(0.1f);
  m_Rigidbody->SetAngularDrag(0.01f);
  crashed = true;
  CoM->SetLocalPosition(Vector3(0, CoMWhenCrahsed, 0));
  CopyCentreOfMass();
  if (!isRespawnCalling) {
    Invoke(&bicycle_code::Respawn, 2.0f);
    isRespawnCalling = true;
  }
}

void bicycle_code::StuckTest() {
  // Standing at the start line is not being stuck: counted from the release on, the player is not
  // thrown back to a waypoint the moment they pedal off after a long countdown.
  if (gameManager && !gameManager->startGame) {
    stoppedTime = 0;
    return;
  }
  // The ground rays are cast only while the bike is nearly still.
  if (std::fabs(bikeSpeed) < 1 && BothWheelsOnGround())
    stoppedTime += Time::fixedDeltaTime();
  else
    stoppedTime = 0;
  if (stoppedTime > stopTimeRestart && CompareTag("Player") && outsideControls->Vertical > 0.1f) Restart(NearestPoint());
}

// --- helpers -------------------------------------------------------------------------------------

bool bicycle_code::BothWheelsOnGround() const {
  for (const WheelCollider* wheel : {coll_frontWheel.Get(), coll_rearWheel.Get()}) {
    const Transform* t = wheel->transform();
    if (!Physics::RaycastAny(t->position(), -t->up(), kGroundRay, kGroundLayers, QueryTriggerInteraction::Ignore))
      return false;  // gate volumes are not ground
  }
  return true;
}

void bicycle_code::CopyCentreOfMass() { m_Rigidbody->SetCenterOfMass(CoM->localPosition()); }

void bicycle_code::SetRearSpring(float strength) {
  JointSpring spring = coll_rearWheel->suspensionSpring();
  spring.spring = strength;
  coll_rearWheel->SetSuspensionSpring(spring);
}

void bicycle_code::RestoreRearSpring() { SetRearSpring(static_cast<float>(normalRearSuspSpring)); }

bool bicycle_code::StuntIsOn() const { return linkToStunt && linkToStunt->stuntIsOn; }

void bicycle_code::SetAllTorques(float frontMotor, float rearMotor, float frontBrake, float rearBrake) {
  coll_frontWheel->SetMotorTorque(frontMotor);
  coll_rearWheel->SetMotorTorque(rearMotor);
  coll_frontWheel->SetBrakeTorque(frontBrake);
  coll_rearWheel->SetBrakeTorque(rearBrake);
}

int bicycle_code::GetCarPosition(const std::vector<Ref<bicycle_code>>& allCars) {
  if (isRaceComplete) return pos;
  int ahead = 0;
  for (const Ref<bicycle_code>& other : allCars)
    if (other && other->distanceTraveled > distanceTraveled) ++ahead;
  pos = ahead + 1;
  return pos;
}

}  // namespace mtb
