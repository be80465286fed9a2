#include <cmath>

#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "bike/controlHub.h"
#include "bike/pedalControls.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Visibility.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "race/MTBManager.h"
#include "support/RideFixture.h"

namespace mtb {
namespace {

class BikeSimulationTest : public test::RideTest {
 protected:
  void SetUp() override {
    RideTest::SetUp();
    Ride("flat");
    Steps(50);  // settle on the ground
  }
  WheelCollider& front() { return *bike().coll_frontWheel; }
  WheelCollider& rear() { return *bike().coll_rearWheel; }
  Rigidbody& body() { return *bike().m_Rigidbody; }
  // Moves the bike along its forward axis at `kmh` just before the next step.
  void Speed(float kmh) { body().SetVelocity(bike().transform()->forward() * (kmh / 3.6f)); }
};

TEST_F(BikeSimulationTest, SteeringIsLimitedBySpeedAndEasesIn) {
  struct Case {
    float kmh;
    float target;  // degrees the curve allows at that speed
  };
  for (const Case c : {Case{0, 20}, Case{108, 1}}) {
    hub().Horizontal = 0;
    front().SetSteerAngle(0);
    Speed(c.kmh);
    hub().Horizontal = 1;
    Steps(1);
    // One step eases in by the lerp factor 10 x 0.02 = 0.2.
    EXPECT_NEAR(front().steerAngle(), c.target * 0.2f, 0.05f) << c.kmh << " km/h";
  }
}

TEST_F(BikeSimulationTest, ReleasingTheSteerSnapsTheWheelButNotTheBars) {
  hub().Horizontal = 1;
  Steps(5);
  ASSERT_GT(front().steerAngle(), 5);
  const Quaternion bars = bike().steeringWheel->localRotation();
  hub().Horizontal = 0;
  Steps(1);
  EXPECT_EQ(front().steerAngle(), 0);
  EXPECT_TRUE(bike().steeringWheel->localRotation() == bars) << "the bars keep their last turned pose";
}

TEST_F(BikeSimulationTest, PedalTorqueSprintAndTheTouchCeiling) {
  const float legs = bike().LegsPower;  // already scaled by 20 at start
  hub().Vertical = 0.8992806f;
  Steps(1);
  EXPECT_NEAR(rear().motorTorque(), legs * 0.8992806f, 1e-3f);
  EXPECT_NE(rear().suspensionSpring().spring, 200000);

  hub().Vertical = 1;
  Steps(1);
  EXPECT_NEAR(rear().motorTorque(), 1.2f * legs, 1e-3f);
  EXPECT_EQ(rear().suspensionSpring().spring, 200000);
  EXPECT_EQ(body().angularDrag(), 20);

  hub().Vertical = 0.5f;
  Steps(1);
  EXPECT_LT(rear().suspensionSpring().spring, 200000) << "the sprint spring is restored";
}

TEST_F(BikeSimulationTest, NegativeVerticalOnlyReleasesTheWheels) {
  hub().Vertical = 0.8f;
  Steps(20);
  hub().Vertical = -1;
  hub().rearBrakeOn = true;
  Steps(1);
  EXPECT_EQ(front().motorTorque(), 0);
  EXPECT_EQ(rear().motorTorque(), 0);
  EXPECT_EQ(front().brakeTorque(), 0);
  EXPECT_EQ(rear().brakeTorque(), 0);
}

TEST_F(BikeSimulationTest, HeldBrakeSlidesTheRearAndGripReturnsIn18Steps) {
  hub().rearBrakeOn = true;
  for (int i = 0; i < 36; ++i) {  // +0.025 a step at a standstill, capped at 0.9
    body().SetVelocity(Vector3::zero);
    Steps(1);
  }
  EXPECT_NEAR(rear().sidewaysFriction().stiffness, 0.0f, 1e-4f);
  EXPECT_GT(rear().brakeTorque(), 0);
  hub().rearBrakeOn = false;
  Steps(17);
  EXPECT_LT(rear().sidewaysFriction().stiffness, 1.0f);
  Steps(1);
  EXPECT_NEAR(rear().sidewaysFriction().stiffness, 1.0f, 1e-4f);
  EXPECT_NEAR(front().sidewaysFriction().stiffness, 1.0f, 1e-4f);
}

TEST_F(BikeSimulationTest, ReverseTogglesOnlyAtAStandstill) {
  Speed(12);
  hub().reverse = true;
  Steps(1);
  EXPECT_FALSE(bike().isReverseOn);
  EXPECT_TRUE(hub().reverse) << "the request waits while the bike moves";
  body().SetVelocity(Vector3::zero);
  for (int i = 0; i < 100 && hub().reverse; ++i) {
    body().SetVelocity(Vector3::zero);
    Steps(1);
  }
  EXPECT_TRUE(bike().isReverseOn);
  EXPECT_FALSE(hub().reverse);
}

TEST_F(BikeSimulationTest, SpeedReadOutRoundsHalvesToEven) {
  struct Case {
    float metresPerSecond;
    float reads;
  };
  // 0.05 km/h reads 0.0 and 0.15 reads 0.2.
  for (const Case c : {Case{0.05f / 3.6f, 0.0f}, Case{0.15f / 3.6f, 0.2f}}) {
    // The bike computes its read-out before the physics step moves the body.
    body().SetVelocity(Vector3(0, 0, c.metresPerSecond));
    Steps(1);
    EXPECT_NEAR(bike().bikeSpeed, c.reads, 1e-5f);
  }
}

TEST_F(BikeSimulationTest, AStuntHoldsOffTheCrashTest) {
  ASSERT_TRUE(scene.bike.pedals);
  scene.bike.pedals->stuntIsOn = true;
  bike().transform()->SetRotation(Quaternion::Euler(0, 0, 90));
  Steps(1);
  EXPECT_FALSE(bike().crashed);
  scene.bike.pedals->stuntIsOn = false;
  Steps(1);
  EXPECT_TRUE(bike().crashed);
  EXPECT_EQ(bike().crashCount(), 1);
}

TEST_F(BikeSimulationTest, StuckPlayerIsRestartedOnlyWhilePedalling) {
  body().SetConstraints(RigidbodyConstraints::FreezeAll);
  hub().Vertical = 0;
  Steps(200);  // 4 s standing
  EXPECT_EQ(bike().restartCount(), 0);
  hub().Vertical = 0.5f;
  Steps(1);  // stoppedTime is already past 3 s
  EXPECT_EQ(bike().restartCount(), 1);
}

TEST_F(BikeSimulationTest, HeldAtTheStartUntilReleased) {
  bike().gameManager->startGame = false;
  hub().Vertical = 0.8f;
  Steps(100);
  EXPECT_LT(bike().bikeSpeed, 0.5f);
  bike().gameManager->startGame = true;
  Steps(100);
  EXPECT_GT(bike().bikeSpeed, 5);
}

}  // namespace
}  // namespace mtb

namespace mtb {
namespace {

TEST_F(BikeSimulationTest, WaitingAtTheStartLineDoesNotCountAsStuck) {
  bike().gameManager->startGame = false;
  Steps(300);  // a six-second countdown on the line
  bike().gameManager->startGame = true;
  hub().Vertical = 0.5f;
  Steps(1);
  EXPECT_EQ(bike().restartCount(), 0) << "pedalling off at the start is not a stuck restart";
}

TEST_F(BikeSimulationTest, VisualWheelsSpinWhereTheBikeIsDrawnAndWaitWhereNobodyDrawsIt) {
  Transform& wheel = *rear().transform()->GetChild(0);
  auto spinAngle = [&] {
    // Where the mesh's forward points relative to the bike: it turns about the axle.
    const Quaternion local = Quaternion::Inverse(rear().transform()->rotation()) * wheel.rotation();
    return (local * Vector3::forward).y;
  };
  auto expectNearItsCollider = [&](const char* when) {
    Vector3 position;
    Quaternion rotation;
    rear().GetWorldPose(position, rotation);
    EXPECT_LT(Vector3::Distance(wheel.position(), position), 0.05f) << when << ": within a step's travel";
  };
  hub().Vertical = 1;
  // Drawn (a desktop window): the mesh sits on its collider's pose and turns with it.
  Visibility::SetRenderer([](const GameObject&) { return true; });
  float previous = spinAngle();
  int turned = 0;
  for (int step = 0; step < 30; ++step) {
    Steps(1);
    expectNearItsCollider("drawn");
    if (spinAngle() != previous) ++turned;
    previous = spinAngle();
  }
  EXPECT_GT(turned, 25) << "the wheel turns as the bike rolls";
  // Nobody draws it: the mesh is left as it was, riding along with the bike.
  Visibility::SetRenderer(nullptr);
  const Vector3 localPosition = wheel.localPosition();
  const Quaternion localRotation = wheel.localRotation();
  Steps(30);
  EXPECT_EQ(wheel.localPosition(), localPosition);
  EXPECT_TRUE(wheel.localRotation() == localRotation);
  EXPECT_GT(bike().bikeSpeed, 5) << "while the bike rode on";
  // Drawn again: on its collider's pose from the next step.
  Visibility::SetRenderer([](const GameObject&) { return true; });
  Steps(1);
  expectNearItsCollider("drawn again");
}

}  // namespace
}  // namespace mtb
