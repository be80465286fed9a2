#include <cmath>

#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/FixedJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsTestScene.h"

namespace mtb::test {
namespace {

using JointTest = PhysicsTest;

TEST_F(JointTest, FixedJointCarriesTheConnectedBodyAlong) {
  Rigidbody* a = FloatingBox({0.0f, 5.0f, 0.0f});
  Rigidbody* b = FloatingBox({1.5f, 5.0f, 0.0f});
  auto* joint = a->gameObject()->AddComponent<FixedJoint>();
  joint->SetConnectedBody(b);
  a->SetVelocity({0.0f, 0.0f, 2.0f});
  a->SetAngularVelocity({0.0f, 1.0f, 0.0f});
  Steps(60);
  EXPECT_NEAR(Vector3::Distance(a->transform()->position(), b->transform()->position()), 1.5f, 0.01f);
  EXPECT_LT(Quaternion::Angle(a->transform()->rotation(), b->transform()->rotation()), 1.0f);
  // Together they carry on with half the speed a had alone.
  const Vector3 middle = (a->transform()->position() + b->transform()->position()) * 0.5f;
  EXPECT_NEAR(middle.z, 1.2f, 0.1f);
}

// A rod hanging from a hinge at the world origin, released from the horizontal.
struct Pendulum {
  Rigidbody* rod;
  HingeJoint* hinge;
};

Pendulum HingedRod(float minDeg, float maxDeg, bool limited) {
  GameObject* go = GameObject::Create("Rod");
  go->transform()->SetPosition({1.0f, 0.0f, 0.0f});  // horizontal, hinge at its left end
  go->AddComponent<BoxCollider>()->SetSize({2.0f, 0.1f, 0.1f});
  Pendulum p;
  p.rod = go->AddComponent<Rigidbody>();
  p.hinge = go->AddComponent<HingeJoint>();
  p.hinge->SetAnchor({-1.0f, 0.0f, 0.0f});
  p.hinge->SetAxis({0.0f, 0.0f, 1.0f});
  p.hinge->SetUseLimits(limited);
  p.hinge->SetLimits({minDeg, maxDeg, 0.0f});
  return p;
}

TEST_F(JointTest, HingeSwingsAboutItsAxisAndReportsTheAngleInAngleAxisSense) {
  Pendulum p = HingedRod(0.0f, 0.0f, false);
  Steps(10);
  // Falling, the free end turns from +x toward -y: a negative turn about +z.
  const Vector3 end = p.rod->transform()->TransformPoint({1.0f, 0.0f, 0.0f});
  const float turned = Vector3::SignedAngle(Vector3::right, end - Vector3::zero, Vector3::forward);
  EXPECT_LT(turned, -5.0f);
  EXPECT_NEAR(p.hinge->angle(), turned, 1.0f);
  EXPECT_LT(p.rod->transform()->TransformPoint({-1.0f, 0.0f, 0.0f}).magnitude(), 0.01f);  // anchor held
}

TEST_F(JointTest, HingeLimitsStopTheSwing) {
  Pendulum p = HingedRod(-30.0f, 90.0f, true);  // falls toward the lower limit
  float lowest = 0.0f;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    lowest = std::min(lowest, p.hinge->angle());
  }
  EXPECT_GT(lowest, -33.0f);
  EXPECT_NEAR(p.hinge->angle(), -30.0f, 3.0f);
}

TEST_F(JointTest, CharacterJointKeepsTheLimbWithinItsSwingCone) {
  GameObject* go = GameObject::Create("Arm");
  go->transform()->SetPosition({0.0f, -0.5f, 0.0f});  // hangs below a shoulder at the origin
  go->AddComponent<CapsuleCollider>()->SetHeight(1.0f);
  auto* arm = go->AddComponent<Rigidbody>();
  auto* joint = go->AddComponent<CharacterJoint>();
  joint->SetAnchor({0.0f, 0.5f, 0.0f});
  joint->SetAxis({0.0f, 1.0f, 0.0f});
  joint->SetSwingAxis({1.0f, 0.0f, 0.0f});
  joint->SetSwing1Limit({20.0f, 0.0f});
  joint->SetSwing2Limit({20.0f, 0.0f});
  float widest = 0.0f;
  for (int i = 0; i < 100; ++i) {
    arm->AddForce({15.0f, 0.0f, 10.0f});  // would swing it out some 60° without the limit
    Steps(1);
    widest = std::max(widest, Vector3::Angle(Vector3::up, go->transform()->up()));
  }
  EXPECT_GT(widest, 10.0f);
  EXPECT_LT(widest, 25.0f);
  EXPECT_LT(go->transform()->TransformPoint({0.0f, 0.5f, 0.0f}).magnitude(), 0.02f);
}

TEST_F(JointTest, AJointPulledHarderThanItsBreakForceBreaksAndIsDestroyed) {
  GameObject* go = GameObject::Create("Weight");
  go->AddComponent<BoxCollider>();
  auto* weight = go->AddComponent<Rigidbody>();
  weight->SetMass(10.0f);
  auto* joint = go->AddComponent<FixedJoint>();  // to the world
  joint->SetBreakForce(50.0f);                   // less than its weight
  Ref<FixedJoint> ref = joint;
  Steps(5);
  EXPECT_FALSE(ref);
  Steps(20);
  EXPECT_LT(go->transform()->position().y, -0.5f);
}

}  // namespace
}  // namespace mtb::test

namespace mtb::test {
namespace {

// Twisted hard each way, the limb stops at the matching twist limit (turns in AngleAxis sense).
class TwistTest : public PhysicsTest, public ::testing::WithParamInterface<float> {};

TEST_P(TwistTest, CharacterJointStopsTheTwistAtThatSidesLimit) {
  const float direction = GetParam();
  GameObject* go = GameObject::Create("Arm");
  go->transform()->SetPosition({0.0f, -0.5f, 0.0f});
  go->AddComponent<CapsuleCollider>()->SetHeight(1.0f);
  auto* arm = go->AddComponent<Rigidbody>();
  arm->SetUseGravity(false);
  auto* joint = go->AddComponent<CharacterJoint>();
  joint->SetAnchor({0.0f, 0.5f, 0.0f});
  joint->SetAxis({0.0f, 1.0f, 0.0f});
  joint->SetLowTwistLimit({-10.0f, 0.0f});
  joint->SetHighTwistLimit({60.0f, 0.0f});
  for (int i = 0; i < 100; ++i) {
    arm->AddTorque({0.0f, direction * 2.0f, 0.0f});
    Steps(1);
  }
  const Vector3 side = go->transform()->right();
  const float twist = Vector3::SignedAngle(Vector3::right, side, Vector3::up);
  EXPECT_NEAR(twist, direction > 0.0f ? 60.0f : -10.0f, 4.0f);
}

INSTANTIATE_TEST_SUITE_P(BothWays, TwistTest, ::testing::Values(1.0f, -1.0f));

}  // namespace
}  // namespace mtb::test

namespace mtb::test {
namespace {

using JointRestTest = PhysicsTest;

TEST_F(JointRestTest, HingeMotorTurnsTheBodyTheWayItsSpeedSays) {
  Pendulum p = HingedRod(0.0f, 0.0f, false);
  p.rod->SetUseGravity(false);
  p.hinge->SetUseMotor(true);
  p.hinge->SetMotor({90.0f, 100.0f});
  Steps(25);  // half a second at 90 degrees a second
  EXPECT_NEAR(p.hinge->angle(), 45.0f, 5.0f);
}

TEST_F(JointRestTest, JointsKeepTheirRestPoseWhenBodiesComeAndTheCentreOfMassMoves) {
  Rigidbody* a = FloatingBox({0.0f, 5.0f, 0.0f});
  Rigidbody* b = FloatingBox({1.5f, 5.0f, 0.0f});
  a->gameObject()->AddComponent<FixedJoint>()->SetConnectedBody(b);
  Steps(2);
  // Pulled out of line while the joint holds, then released.
  b->AddForce({0.0f, 0.0f, 30.0f});
  Steps(1);
  Box({20.0f, 0.0f, 0.0f});  // another body joins the world
  a->SetCenterOfMass({0.3f, 0.2f, 0.0f});
  b->SetCenterOfMass({-0.2f, 0.0f, 0.1f});
  Steps(60);
  // Still 1.5 m apart along a's own x axis, turned alike: the pose the joint was built in.
  const Vector3 offset = a->transform()->InverseTransformPoint(b->transform()->position());
  EXPECT_TRUE(Vector3::Equals(offset, {1.5f, 0.0f, 0.0f}, 0.02f)) << offset;
  EXPECT_LT(Quaternion::Angle(a->transform()->rotation(), b->transform()->rotation()), 1.0f);
}

}  // namespace
}  // namespace mtb::test
