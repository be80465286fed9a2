#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsTestScene.h"
#include "platform/physics/TerrainCollider.h"

namespace mtb::test {
namespace {

using WheelColliderTest = PhysicsTest;

// Metres from a wheel's ray origin down to its centre, read through GetWorldPose.
float Travel(const WheelCollider& wheel) {
  Vector3 position;
  Quaternion rotation;
  wheel.GetWorldPose(position, rotation);
  return wheel.transform()->position().y - position.y;
}

struct RestCase {
  float targetPosition;
  float centerOfMassZ;  // shifts the weight between the wheels
};

class WheelRestTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(WheelRestTest, BodySettlesWithBothWheelsAtTheSpringsRestPoint) {
  const RestCase c = GetParam();
  Ground();
  TwoWheeler bike = TwoWheeler::Build({0.0f, 0.8f, 0.0f});
  for (WheelCollider* wheel : {bike.front, bike.rear}) {
    JointSpring spring = wheel->suspensionSpring();
    spring.targetPosition = c.targetPosition;
    wheel->SetSuspensionSpring(spring);
  }
  bike.body->SetCenterOfMass({0.0f, 0.1f, c.centerOfMassZ});
  Steps(200);
  const float rest = TwoWheeler::kTravel * (1.0f - c.targetPosition);
  for (WheelCollider* wheel : {bike.front, bike.rear}) {
    ASSERT_TRUE(wheel->isGrounded());
    EXPECT_NEAR(Travel(*wheel), rest, 2e-3f) << wheel->gameObject()->name();
    WheelHit hit;
    ASSERT_TRUE(wheel->GetGroundHit(hit));
    EXPECT_NEAR(hit.force, wheel->sprungMass() * 9.81f, 0.02f * 90.0f * 9.81f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  }
  // The shares carry the whole body and balance about its centre of mass.
  EXPECT_NEAR(bike.front->sprungMass() + bike.rear->sprungMass(), 90.0f, 1e-3f);
  EXPECT_NEAR(bike.front->sprungMass() * (0.55f - c.centerOfMassZ), bike.rear->sprungMass() * (0.55f + c.centerOfMassZ),
              1e-2f);
  EXPECT_NEAR(bike.root->transform()->position().y, TwoWheeler::kRadius + rest, 3e-3f);
  EXPECT_LT(bike.body->velocity().magnitude(), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, WheelRestTest,
                         ::testing::Values(RestCase{0.5f, 0.0f}, RestCase{0.2f, 0.0f}, RestCase{0.8f, 0.0f},
                                           RestCase{0.5f, 0.3f}, RestCase{0.5f, -0.4f}));

TEST_F(WheelColliderTest, StiffSpringsSettleWithoutShaking) {
  Ground();
  TwoWheeler bike = TwoWheeler::Build({0.0f, 0.8f, 0.0f});
  bike.rear->SetSuspensionSpring({200000.0f, 500.0f, 0.5f});
  bike.front->SetSuspensionSpring({200000.0f, 0.0f, 0.5f});
  Steps(300);
  EXPECT_NEAR(Travel(*bike.rear), 0.1f, 2e-3f);
  EXPECT_LT(bike.body->velocity().magnitude(), 0.01f);
}

TEST_F(WheelColliderTest, MotorTorqueDrivesTheBodyAndTheWheelRollsAtGroundSpeed) {
  Ground();
  TwoWheeler bike = TwoWheeler::Build({0.0f, 0.6f, 0.0f});
  Steps(50);
  bike.rear->SetMotorTorque(60.0f);
  Steps(150);
  const float driven = bike.ForwardSpeed();
  EXPECT_GT(driven, 3.0f);
  EXPECT_GT(bike.root->transform()->position().z, 3.0f);
  WheelHit hit;
  ASSERT_TRUE(bike.rear->GetGroundHit(hit));
  EXPECT_LT(hit.forwardSlip, 0.0f);  // driving slip is negative
  EXPECT_GT(SurfaceSpeed(*bike.rear), driven);
  // Coasting, both wheels roll at the ground speed.
  bike.rear->SetMotorTorque(0.0f);
  Steps(50);
  const float coasting = bike.ForwardSpeed();
  EXPECT_GT(coasting, 0.9f * driven);
  EXPECT_NEAR(SurfaceSpeed(*bike.front), coasting, 0.02f * coasting);
  EXPECT_NEAR(SurfaceSpeed(*bike.rear), coasting, 0.02f * coasting);
  EXPECT_NEAR(bike.root->transform()->position().x, 0.0f, 0.05f);
}

TEST_F(WheelColliderTest, NegativeMotorTorqueDrivesBackwards) {
  Ground();
  TwoWheeler bike = TwoWheeler::Build({0.0f, 0.6f, 0.0f});
  Steps(20);
  bike.rear->SetMotorTorque(-40.0f);
  Steps(100);
  EXPECT_LT(bike.ForwardSpeed(), -1.0f);
  EXPECT_LT(bike.rear->rpm(), 0.0f);
}

TEST_F(WheelColliderTest, BrakeTorqueStopsTheSpinInTheAir) {
  TwoWheeler bike = TwoWheeler::Build({0.0f, 50.0f, 0.0f});
  bike.body->SetIsKinematic(true);  // held up
  bike.rear->SetMotorTorque(20.0f);
  Steps(25);
  EXPECT_FALSE(bike.rear->isGrounded());
  EXPECT_GT(bike.rear->rpm(), 100.0f);
  bike.rear->SetMotorTorque(0.0f);
  const float spinning = bike.rear->rpm();
  Steps(25);
  EXPECT_GT(bike.rear->rpm(), 0.5f * spinning);  // free spin decays only slowly
  bike.rear->SetBrakeTorque(50.0f);
  Steps(25);
  EXPECT_EQ(bike.rear->rpm(), 0.0f);
}

TEST_F(WheelColliderTest, BrakingLocksTheWheelAndSlidesTheBodyToAStop) {
  Ground();
  TwoWheeler bike = TwoWheeler::Build({0.0f, 0.6f, 0.0f});
  Steps(20);
  bike.body->SetVelocity({0.0f, 0.0f, 6.0f});
  Steps(25);
  EXPECT_GT(bike.rear->rpm(), 100.0f);
  bike.rear->SetBrakeTorque(2000.0f);
  bike.front->SetBrakeTorque(2000.0f);
  Steps(5);
  EXPECT_EQ(bike.rear->rpm(), 0.0f);
  WheelHit hit;
  ASSERT_TRUE(bike.rear->GetGroundHit(hit));
  EXPECT_GT(hit.forwardSlip, 0.9f);  // a locked wheel slides: braking slip is positive
  Steps(100);
  EXPECT_LT(std::fabs(bike.ForwardSpeed()), 0.05f);
  EXPECT_EQ(bike.front->rpm(), 0.0f);
}

TEST_F(WheelColliderTest, LowSidewaysStiffnessLetsTheRearWheelSlideOut) {
  struct Outcome {
    float peakRearSlip = 0.0f;  // radians
    float turned = 0.0f;        // degrees of heading lost
  };
  auto push = [&](float stiffness) {
    Ground();
    TwoWheeler bike = TwoWheeler::Build({0.0f, 0.6f, 0.0f}, 90.0f, TwoWheeler::kUpOnly);
    WheelFrictionCurve grip = bike.rear->sidewaysFriction();
    grip.stiffness = stiffness;
    bike.rear->SetSidewaysFriction(grip);
    Steps(20);
    bike.body->SetVelocity({0.0f, 0.0f, 6.0f});
    Outcome outcome;
    for (int i = 0; i < 40; ++i) {
      // A side push at the rear wheel worth half the load on it.
      bike.body->AddForceAtPosition({0.25f * 90.0f * 9.81f, 0.0f, 0.0f}, bike.rear->transform()->position());
      Steps(1);
      WheelHit hit;
      EXPECT_TRUE(bike.rear->GetGroundHit(hit));
      outcome.peakRearSlip = std::max(outcome.peakRearSlip, std::fabs(hit.sidewaysSlip));
      outcome.turned = std::max(outcome.turned, std::fabs(Mathf::DeltaAngle(0.0f, bike.root->transform()->eulerAngles().y)));
    }
    Object::DestroyImmediate(bike.root);
    Object::DestroyImmediate(GameObject::Find("Ground"));
    return outcome;
  };
  const Outcome gripping = push(1.0f);
  const Outcome sliding = push(0.05f);
  EXPECT_LT(gripping.peakRearSlip, 0.3f);
  EXPECT_LT(gripping.turned, 40.0f);
  EXPECT_GT(sliding.peakRearSlip, 1.0f);
  EXPECT_GT(sliding.turned, 90.0f);  // the tail came round
}

TEST_F(WheelColliderTest, ForcesActingHigherUpPitchTheBodyLessUnderBraking) {
  auto noseDive = [&](float appPointDistance) {
    Ground();
    TwoWheeler bike = TwoWheeler::Build({0.0f, 0.6f, 0.0f});
    for (WheelCollider* wheel : {bike.front, bike.rear}) wheel->SetForceAppPointDistance(appPointDistance);
    Steps(50);
    bike.body->SetVelocity({0.0f, 0.0f, 8.0f});
    Steps(10);
    bike.front->SetBrakeTorque(400.0f);
    float deepest = 0.0f;
    for (int i = 0; i < 40; ++i) {
      Steps(1);
      // Nose down is a turn about the body's right axis.
      deepest = std::max(deepest, Vector3::SignedAngle(Vector3::forward, bike.root->transform()->forward(), Vector3::right));
    }
    Object::DestroyImmediate(bike.root);
    Object::DestroyImmediate(GameObject::Find("Ground"));
    return deepest;  // degrees the nose went down
  };
  const float atTheContact = noseDive(0.0f);
  const float nearTheCentreOfMass = noseDive(0.6f);
  EXPECT_GT(atTheContact, 1.0f) << atTheContact;
  EXPECT_LT(nearTheCentreOfMass, 0.5f * atTheContact) << nearTheCentreOfMass;
}

class SteerTest : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(SteerTest, SteeringTheFrontWheelTurnsThePathToThatSide) {
  const float steer = GetParam();
  Ground();
  TwoWheeler bike = TwoWheeler::Build({0.0f, 0.6f, 0.0f}, 90.0f, TwoWheeler::kUpOnly);
  Steps(20);
  bike.body->SetVelocity({0.0f, 0.0f, 5.0f});
  bike.front->SetSteerAngle(steer);
  Steps(75);
  const Transform* t = bike.root->transform();
  const float side = steer > 0.0f ? 1.0f : -1.0f;
  EXPECT_GT(side * t->position().x, 0.5f);
  // Heading turned the same way, by about what a wheelbase of 1.1 m gives for the distance run.
  const float heading = Mathf::DeltaAngle(0.0f, t->eulerAngles().y);
  EXPECT_GT(side * heading, 20.0f);
  EXPECT_LT(side * heading, 200.0f);
  WheelHit hit;
  ASSERT_TRUE(bike.front->GetGroundHit(hit));
  EXPECT_NEAR(Vector3::Angle(hit.forwardDir, t->forward()), std::fabs(steer), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(BothWays, SteerTest, ::testing::Values(12.0f, -12.0f));

TEST_F(WheelColliderTest, WorldPoseFollowsSuspensionTravelSteerAndSpin) {
  Ground(-5.0f);
  TwoWheeler bike = TwoWheeler::Build({0.0f, 0.6f, 0.0f});
  bike.body->SetUseGravity(false);
  Steps(2);
  EXPECT_FALSE(bike.front->isGrounded());
  EXPECT_NEAR(Travel(*bike.front), TwoWheeler::kTravel, 1e-5f);  // hangs fully extended

  // Lowered onto the ground it compresses to the rest point.
  bike.body->SetUseGravity(true);
  Object::DestroyImmediate(GameObject::Find("Ground"));
  Ground(0.0f);
  Steps(200);
  EXPECT_NEAR(Travel(*bike.front), 0.1f, 2e-3f);
  // Pressed down harder it compresses further.
  for (int i = 0; i < 50; ++i) {
    bike.body->AddForce({0.0f, -90.0f * 9.81f, 0.0f});
    Steps(1);
  }
  EXPECT_LT(Travel(*bike.front), 0.07f);

  bike.front->SetSteerAngle(30.0f);
  Steps(1);
  Vector3 position;
  Quaternion rotation;
  bike.front->GetWorldPose(position, rotation);
  Vector3 axle = rotation * Vector3::right;
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::right, axle, Vector3::up), 30.0f, 0.5f);
  EXPECT_NEAR(position.x, bike.front->transform()->position().x, 1e-5f);

  // Rolling turns the pose about the axle.
  bike.front->SetSteerAngle(0.0f);
  bike.body->SetVelocity({0.0f, 0.0f, 2.0f});
  Steps(5);
  bike.front->GetWorldPose(position, rotation);
  const Vector3 up = rotation * Vector3::up;
  EXPECT_GT(up.z, 0.1f);  // the top of the wheel moves forward
}

TEST_F(WheelColliderTest, SuspensionRayIgnoresTheWheelsOwnBodyAndIgnoredColliders) {
  BoxCollider* ground = Ground();
  TwoWheeler bike = TwoWheeler::Build({0.0f, 0.6f, 0.0f});
  // A part of the bike right under the front wheel's ray.
  GameObject* guard = GameObject::Create("Guard", bike.root->transform());
  guard->transform()->SetLocalPosition({0.0f, -0.1f, TwoWheeler::kWheelbase * 0.5f});
  guard->AddComponent<BoxCollider>()->SetSize({0.1f, 0.02f, 0.1f});
  Steps(100);
  WheelHit hit;
  ASSERT_TRUE(bike.front->GetGroundHit(hit));
  EXPECT_EQ(hit.collider, ground);

  Physics::IgnoreCollision(bike.front, ground);
  Steps(1);
  EXPECT_FALSE(bike.front->isGrounded());
  EXPECT_TRUE(bike.rear->isGrounded());
  Physics::IgnoreCollision(bike.front, ground, false);
  Steps(1);
  EXPECT_TRUE(bike.front->isGrounded());

  // The layer collision matrix applies to wheels too.
  ground->gameObject()->SetLayer(9);
  bike.rear->gameObject()->SetLayer(10);
  Physics::IgnoreLayerCollision(9, 10);
  Steps(1);
  EXPECT_FALSE(bike.rear->isGrounded());
  EXPECT_TRUE(bike.front->isGrounded());
}

// The suspension ray keeps finding the nearest thing under the wheel while the scene around it
// changes: static pieces placed, moved and destroyed under it, a trigger (never ground), and
// another body. Each change must show from the very next step.
TEST_F(WheelColliderTest, TheSuspensionRayFindsWhatIsUnderTheWheelAsTheSceneChanges) {
  GameObject* land = GameObject::Create("Land");
  land->transform()->SetPosition({-20.0f, 0.0f, -20.0f});
  auto* terrain = land->AddComponent<TerrainCollider>();
  ASSERT_TRUE(terrain->SetHeightField(HeightField{5, 5, 10.0f, 10.0f, std::vector<float>(25, 0.0f)}));
  TwoWheeler bike = TwoWheeler::Build({3.0f, 0.6f, 4.0f}, 90.0f, TwoWheeler::kUpOnly);
  Steps(100);
  auto groundUnderFront = [&](const Collider* expected, float topY, const char* what) {
    WheelHit hit;
    ASSERT_TRUE(bike.front->GetGroundHit(hit)) << what;
    EXPECT_EQ(hit.collider, expected) << what;
    EXPECT_NEAR(hit.point.y, topY, 1e-3f) << what;
    ASSERT_TRUE(bike.rear->GetGroundHit(hit)) << what;
    EXPECT_EQ(hit.collider, terrain) << what;
  };
  groundUnderFront(terrain, 0.0f, "on the terrain");

  const Vector3 under = bike.front->transform()->position();
  BoxCollider* plank = Ground(0.1f, {0.6f, 0.1f, 0.6f}, "Plank");
  plank->transform()->SetPosition({under.x + 5.0f, 0.05f, under.z});
  Steps(1);
  groundUnderFront(terrain, 0.0f, "a plank put beside the wheel");
  plank->transform()->SetPosition({under.x, 0.05f, under.z});
  Steps(1);
  groundUnderFront(plank, 0.1f, "the plank moved under the wheel");
  Object::Destroy(plank->gameObject());
  Steps(2);
  groundUnderFront(terrain, 0.0f, "the plank destroyed");

  BoxCollider* gate = Ground(0.3f, {0.6f, 0.3f, 0.6f}, "Gate");
  gate->transform()->SetPosition({under.x, 0.15f, under.z});
  gate->SetIsTrigger(true);
  Steps(1);
  groundUnderFront(terrain, 0.0f, "a trigger under the wheel");

  Rigidbody* board = Box({under.x, 0.05f, under.z}, {0.6f, 0.1f, 0.6f}, 5.0f, "Board");
  board->SetIsKinematic(true);
  Steps(2);
  groundUnderFront(board->GetComponent<BoxCollider>(), 0.1f, "a body under the wheel");
}

// A torque far beyond what the body may spin up to, given in one step out of five for a second
// (the bike's back flip): on its wheels the body pitches over its tyres at the spin limit and is
// neither flung off the ground nor sped away; in the air it turns at the limit.
class SpinLimitTest : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SpinLimitTest, AHugeTorqueSpinsTheBodyNoFasterThanItsLimit) {
  const bool grounded = GetParam();
  if (grounded) Ground();
  TwoWheeler bike = TwoWheeler::Build({0.0f, grounded ? 0.6f : 50.0f, 0.0f}, 90.0f, RigidbodyConstraints::None);
  bike.body->SetInertiaTensor({35, 30, 60});
  if (!grounded) bike.body->SetUseGravity(false);
  Steps(50);
  float topSpin = 0, topSpeed = 0, topHeight = 0, turned = 0;
  for (int step = 0; step < 50; ++step) {
    if (step % 5 == 0) bike.body->AddTorque(Vector3::right * -2500000.0f);
    Steps(1);
    topSpin = std::max(topSpin, bike.body->angularVelocity().magnitude());
    topSpeed = std::max(topSpeed, bike.body->velocity().magnitude());
    topHeight = std::max(topHeight, bike.root->transform()->position().y);
    turned += bike.body->angularVelocity().magnitude() * kStep;
  }
  EXPECT_LE(topSpin, bike.body->maxAngularVelocity() + 1e-3f);
  if (grounded) {
    // Pitching over a tyre at 7 rad/s moves the body at a few metres per second at most.
    EXPECT_LT(topSpeed, 8.0f);
    EXPECT_LT(topHeight, 3.0f);
  } else {
    EXPECT_NEAR(turned, 7.0f, 0.1f) << "no drag: turns at the limit for the whole second";
  }
}

INSTANTIATE_TEST_SUITE_P(GroundAndAir, SpinLimitTest, ::testing::Values(true, false));

TEST_F(WheelColliderTest, WheelWithoutABodyDoesNothingButSaysSo) {
  Ground();
  GameObject* loose = GameObject::Create("LooseWheel");
  loose->transform()->SetPosition({0.0f, 0.5f, 0.0f});
  auto* wheel = loose->AddComponent<WheelCollider>();
  Steps(5);
  EXPECT_FALSE(wheel->isGrounded());
  EXPECT_TRUE(Log::Contains("has no Rigidbody"));
}

TEST_F(WheelColliderTest, BadSettingsAreRefusedWithAnError) {
  TwoWheeler bike = TwoWheeler::Build({0.0f, 5.0f, 0.0f});
  bike.front->SetRadius(0.0f);
  bike.front->SetSuspensionDistance(-1.0f);
  bike.front->SetMotorTorque(std::nanf(""));
  bike.front->SetSuspensionSpring({-5.0f, 0.0f, 0.5f});
  WheelFrictionCurve curve;
  curve.stiffness = -1.0f;
  bike.front->SetSidewaysFriction(curve);
  EXPECT_EQ(Log::CountContaining("refused"), 5u);
  EXPECT_EQ(bike.front->radius(), TwoWheeler::kRadius);
  EXPECT_EQ(bike.front->motorTorque(), 0.0f);
  EXPECT_EQ(bike.front->sidewaysFriction().stiffness, 1.0f);
}

}  // namespace
}  // namespace mtb::test
