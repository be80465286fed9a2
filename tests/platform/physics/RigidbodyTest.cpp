/*
 * Checks how a rigid body moves: falling and resting, drag, force modes, spin limits, frozen axes,
 * teleporting, kinematic pushing, interpolation, sleep and mass properties. A test sets up bodies,
 * advances the scene by whole physics steps of 0.02 s or by rendered frames, and compares the
 * result with a value worked out by hand. Frames may be shorter than a step, which is how the
 * shown pose and the simulated pose come to differ. Some tests read state straight after a setter,
 * before stepping, because the change has to show at once.
 */
#include <cmath>

#include "platform/core/Log.h"
#include "platform/physics/PhysicsTestScene.h"

namespace mtb::test {
namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, BoxFallsOntoGroundAndComesToRestOnIt) {
  Ground();
  Rigidbody* box = Box({0.0f, 3.0f, 0.0f});
  // Three seconds: the drop of 2.5 m takes about 0.7 s and the rest is time to settle. A unit box
  // at rest has its centre at 0.5.
  Steps(150);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
  EXPECT_LT(box->velocity().magnitude(), 0.01f);
  EXPECT_LT(Quaternion::Angle(box->transform()->rotation(), Quaternion::identity), 0.5f);
}

// Static pieces keep their broad-phase bounds between steps; moving one must refresh them.
TEST_F(RigidbodyTest, AStaticPieceMovedUnderAFallingBodyCatchesItAndMovedAwayDropsIt) {
  BoxCollider* plank = Ground(0.0f, {4.0f, 1.0f, 4.0f}, "Plank");
  // The plank covers x from 48 to 52 here, well clear of the box, with its top at y = 0.
  plank->transform()->SetPosition({50.0f, -0.5f, 0.0f});
  Rigidbody* box = Box({0.0f, 3.0f, 0.0f});
  Steps(10);
  ASSERT_LT(box->velocity().y, -1.0f);  // falling, nothing under it yet
  plank->transform()->SetPosition({0.0f, -0.5f, 0.0f});
  Steps(150);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
  plank->transform()->SetPosition({50.0f, -0.5f, 0.0f});
  // The box may have gone to sleep on the plank, and it has to be awake to start falling again.
  box->WakeUp();
  // In 0.6 s the box drops about 1.8 m from 0.5, which takes it below -1.
  Steps(30);
  EXPECT_LT(box->transform()->position().y, -1.0f);
}

TEST_F(RigidbodyTest, FallsUnderGravityOnlyWhenAskedTo) {
  Rigidbody* falling = Box({0.0f, 100.0f, 0.0f});
  Rigidbody* floating = Box({5.0f, 100.0f, 0.0f});
  floating->SetUseGravity(false);
  Steps(50);  // one second
  EXPECT_NEAR(falling->velocity().y, -9.81f, 0.01f);
  // Adding up step by step gives a drop of 9.81 · 0.02² · (1 + ... + 50) = 5.00 m against the
  // exact 4.905 m, so the tolerance has to cover about 0.1 m.
  EXPECT_NEAR(falling->transform()->position().y, 100.0f - 0.5f * 9.81f, 0.15f);
  EXPECT_EQ(floating->transform()->position().y, 100.0f);
}

// Drag divides the velocity by (1 + drag·dt) every step, angular drag the angular velocity.
struct DragCase {
  float drag;
  float angularDrag;
  int steps;
};

// PhysicsTest is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class DragLawTest : public PhysicsTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragLawTest, SlowsAFreeBodyByTheDocumentedFactorEachStep) {
  const DragCase c = GetParam();
  Rigidbody* body = FloatingBox();
  body->SetDrag(c.drag);
  body->SetAngularDrag(c.angularDrag);
  body->SetVelocity({4.0f, 0.0f, 0.0f});
  body->SetAngularVelocity({0.0f, 2.0f, 0.0f});
  Steps(c.steps);
  // For drag 1 over 50 steps this is 4 / 1.02^50, about 1.486. The tolerances are one part in ten
  // thousand of the starting speeds.
  const double linear = 4.0 * std::pow(1.0 + c.drag * kStep, -c.steps);
  const double angular = 2.0 * std::pow(1.0 + c.angularDrag * kStep, -c.steps);
  EXPECT_NEAR(body->velocity().x, linear, 1e-4 * 4.0);
  EXPECT_NEAR(body->angularVelocity().y, angular, 1e-4 * 2.0);
}

// The first case shows that a body without drag keeps its speeds. In the others the two drags
// differ, so using one in place of the other would fail.
INSTANTIATE_TEST_SUITE_P(Cases, DragLawTest,
                         ::testing::Values(DragCase{0.0f, 0.0f, 50}, DragCase{1.0f, 0.05f, 50},
                                           DragCase{5.0f, 7.0f, 25}, DragCase{0.5f, 20.0f, 100}));

TEST_F(RigidbodyTest, ConstantForceAgainstDragReachesForceOverMassTimesDrag) {
  Rigidbody* body = FloatingBox();
  body->SetMass(2.0f);
  body->SetDrag(2.0f);
  // A force lasts for one step, so it is given again before each. The speed settles where v = (v +
  // 4 · 0.02) / 1.04, which is 2. This also fixes the order within a step: with drag taken before
  // the force it would settle at 2.08, outside the tolerance.
  for (int i = 0; i < 400; ++i) {
    body->AddForce({8.0f, 0.0f, 0.0f});
    Steps(1);
  }
  EXPECT_NEAR(body->velocity().x, 8.0f / (2.0f * 2.0f), 1e-3f);
}

// One step of each force mode on a 2 kg body at rest, in zero gravity.
struct ForceModeCase {
  ForceMode mode;
  float expectedSpeed;  // m/s after one step for a vector of length 10
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceModeCase> {};

TEST_P(ForceModeTest, ChangesTheVelocityAsTheModeSays) {
  Rigidbody* body = FloatingBox();
  body->SetMass(2.0f);
  body->SetAngularDrag(0.0f);
  body->AddForce({0.0f, 0.0f, 10.0f}, GetParam().mode);
  Steps(1);
  EXPECT_NEAR(body->velocity().z, GetParam().expectedSpeed, 1e-5f);
}

// Force and Impulse are divided by the mass, Force and Acceleration are multiplied by the step
// time. The four expected speeds are 0.1, 0.2, 5 and 10, all different, so no mode can pass for
// another.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceModeCase{ForceMode::Force, 10.0f / 2.0f * 0.02f},
                                           ForceModeCase{ForceMode::Acceleration, 10.0f * 0.02f},
                                           ForceModeCase{ForceMode::Impulse, 10.0f / 2.0f},
                                           ForceModeCase{ForceMode::VelocityChange, 10.0f}));

TEST_F(RigidbodyTest, RelativeForceAndTorqueUseTheBodysOwnAxes) {
  Rigidbody* body = FloatingBox();
  body->SetAngularDrag(0.0f);
  // The rotation is written through the transform and used by the next two calls with no step
  // between, so they must work from the new pose.
  body->transform()->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));  // local forward = world right
  body->AddRelativeForce({0.0f, 0.0f, 1.0f}, ForceMode::VelocityChange);
  body->AddRelativeTorque({1.0f, 0.0f, 0.0f}, ForceMode::VelocityChange);  // local right = world back
  Steps(1);
  EXPECT_NEAR(body->velocity().x, 1.0f, 1e-5f);
  EXPECT_NEAR(body->velocity().z, 0.0f, 1e-5f);
  EXPECT_NEAR(body->angularVelocity().z, -1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, AngularSpeedIsCappedAtMaxAngularVelocity) {
  Rigidbody* body = FloatingBox();
  body->AddTorque({0.0f, 1000.0f, 0.0f}, ForceMode::VelocityChange);
  Steps(1);
  // The spin is held at the limit as soon as it is given, and the step's angular drag acts on that.
  const float drag = 1.0f / (1.0f + body->angularDrag() * kStep);
  EXPECT_NEAR(body->angularVelocity().magnitude(), 7.0f * drag, 1e-4f);
  // The raised limit applies to torque given from now on; the body still turns at just under 7
  // until the next push takes it to 50.
  body->SetMaxAngularVelocity(50.0f);
  body->AddTorque({0.0f, 1000.0f, 0.0f}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_NEAR(body->angularVelocity().magnitude(), 50.0f * drag, 1e-3f);
}

TEST_F(RigidbodyTest, FrozenRotationAxesDoNotTurn) {
  Rigidbody* body = FloatingBox();
  body->SetConstraints(RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
  body->AddTorque({5.0f, 5.0f, 5.0f}, ForceMode::VelocityChange);
  Steps(10);
  const Vector3 w = body->angularVelocity();
  // Compared exactly: a frozen axis must take up no spin at all, not just a little. The free axis
  // keeps most of its 5 rad/s after angular drag.
  EXPECT_EQ(w.x, 0.0f);
  EXPECT_EQ(w.z, 0.0f);
  EXPECT_GT(w.y, 1.0f);
}

TEST_F(RigidbodyTest, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
  Rigidbody* body = FloatingBox({0.0f, 10.0f, 0.0f});
  body->SetVelocity({1.0f, 0.0f, 0.0f});
  Steps(5);
  body->transform()->SetPosition({50.0f, 20.0f, 0.0f});
  Steps(1);
  // One step at 1 m/s goes on from the new place. The jump itself must not be read as motion, or
  // the velocity would be huge.
  EXPECT_NEAR(body->transform()->position().x, 50.0f + 0.02f, 1e-4f);
  EXPECT_NEAR(body->transform()->position().y, 20.0f, 1e-4f);
  EXPECT_NEAR(body->velocity().x, 1.0f, 1e-5f);
  EXPECT_NEAR(body->position().x, body->transform()->position().x, 1e-5f);
}

TEST_F(RigidbodyTest, MovingAParentOfTheBodyTeleportsItToo) {
  GameObject* holder = GameObject::Create("Holder");
  Rigidbody* body = FloatingBox({0.0f, 10.0f, 0.0f});
  body->transform()->SetParent(holder->transform());
  Steps(2);
  // The holder starts at the origin, so the body's world z becomes 30 although its own local
  // position was never written.
  holder->transform()->SetPosition({0.0f, 0.0f, 30.0f});
  Steps(1);
  EXPECT_NEAR(body->position().z, 30.0f, 1e-4f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsMovePositionAndPushesADynamicOne) {
  Ground();
  Rigidbody* pusher = Box({0.0f, 0.5f, 0.0f}, Vector3::one, 1.0f, "Pusher");
  pusher->SetIsKinematic(true);
  Rigidbody* pushed = Box({1.6f, 0.5f, 0.0f}, Vector3::one, 1.0f, "Pushed");
  Steps(5);
  // Moves at 0.04 m per step, or 2 m/s. The gap between the faces is 0.6 m, so contact comes after
  // about 15 steps.
  for (int i = 1; i <= 50; ++i) {
    pusher->MovePosition({i * 0.04f, 0.5f, 0.0f});
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform()->position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(pusher->transform()->position().y, 0.5f, 1e-4f);
  // Two unit boxes touching are 1 m apart at their centres; 0.9 leaves room for a slight overlap.
  EXPECT_GT(pushed->transform()->position().x, 2.0f + 0.9f);  // kept ahead of the pusher
}

TEST_F(RigidbodyTest, InterpolationShowsThePoseBetweenTheLastTwoSteps) {
  Rigidbody* body = FloatingBox({0.0f, 10.0f, 0.0f});
  body->SetVelocity({1.0f, 0.0f, 0.0f});
  body->SetInterpolation(RigidbodyInterpolation::Interpolate);
  Steps(10);  // at x = 0.2; the last step went from 0.18 to 0.20
  // A frame of half a step runs no step: the transform shows the pose half way back.
  Frames(1, 0.01f);
  EXPECT_NEAR(body->transform()->position().x, 0.19f, 1e-4f);
  // The body reports the simulated pose, while the transform holds the one shown.
  EXPECT_NEAR(body->position().x, 0.20f, 1e-4f);
  Frames(1, 0.01f);  // one more step ran: from 0.20 to 0.22, shown at its start
  EXPECT_NEAR(body->transform()->position().x, 0.20f, 1e-4f);

  Rigidbody* plain = FloatingBox({0.0f, 20.0f, 0.0f});
  plain->SetVelocity({1.0f, 0.0f, 0.0f});
  Frames(3, 0.01f);
  EXPECT_NEAR(plain->transform()->position().x, plain->position().x, 1e-6f);
}

TEST_F(RigidbodyTest, ABodyUnderAnInterpolatedBodyKeepsItsOwnMotion) {
  Rigidbody* parent = FloatingBox({0.0f, 10.0f, 0.0f});
  parent->SetInterpolation(RigidbodyInterpolation::Interpolate);
  parent->SetVelocity({2.0f, 0.0f, 0.0f});
  Rigidbody* child = FloatingBox({0.0f, 10.0f, 5.0f});
  child->transform()->SetParent(parent->transform());
  // 40 frames of 0.01 s make 20 steps, so the parent covers 0.8 m. Unlike a parent moved by hand,
  // a parent moved by its own body must not carry the child body along.
  Frames(40, 0.01f);  // frames between steps show the parent part way
  EXPECT_NEAR(parent->position().x, 0.8f, 1e-3f);
  EXPECT_TRUE(Vector3::Equals(child->position(), {0.0f, 10.0f, 5.0f}, 1e-4f)) << child->position();
  EXPECT_TRUE(Vector3::Equals(child->transform()->position(), {0.0f, 10.0f, 5.0f}, 1e-4f));
}

TEST_F(RigidbodyTest, RestingBodyFallsAsleepAndAForceWakesIt) {
  Ground();
  Rigidbody* box = Box({0.0f, 0.5f, 0.0f});
  Steps(200);
  EXPECT_TRUE(box->IsSleeping());
  box->AddForce({0.0f, 400.0f, 0.0f});
  // Checked before any step: the call itself wakes the body.
  EXPECT_FALSE(box->IsSleeping());
  Steps(1);
  EXPECT_GT(box->velocity().y, 1.0f);
}

TEST_F(RigidbodyTest, CollidersOnChildObjectsFormOneBody) {
  Ground();
  GameObject* root = GameObject::Create("Dumbbell");
  root->transform()->SetPosition({0.0f, 2.0f, 0.0f});
  auto* body = root->AddComponent<Rigidbody>();
  for (float x : {-1.0f, 1.0f}) {
    GameObject* end = GameObject::Create("End", root->transform());
    end->transform()->SetLocalPosition({x, 0.0f, 0.0f});
    end->AddComponent<SphereCollider>()->SetRadius(0.25f);
  }
  Steps(150);
  // Rests on both balls, level, with the root between them.
  EXPECT_NEAR(root->transform()->position().y, 0.25f, 0.02f);
  EXPECT_NEAR(root->transform()->up().y, 1.0f, 1e-3f);
  // The balls are equal and placed evenly about the root, so their common centre lies on it.
  EXPECT_NEAR(body->centerOfMass().x, 0.0f, 1e-5f);
  EXPECT_EQ(root->GetComponentInChildren<SphereCollider>()->attachedRigidbody(), body);
}

TEST_F(RigidbodyTest, AutomaticMassPropertiesFollowTheColliders) {
  Rigidbody* body = FloatingBox();
  body->SetMass(12.0f);
  auto* box = body->GetComponent<BoxCollider>();
  box->SetSize({1.0f, 2.0f, 3.0f});
  box->SetCenter({0.0f, 0.5f, 0.0f});
  // A solid box: m (b² + c²) / 12 about each axis.
  const Vector3 inertia = body->inertiaTensor();
  EXPECT_NEAR(inertia.x, 12.0f * (4.0f + 9.0f) / 12.0f, 0.3f);
  EXPECT_NEAR(inertia.y, 12.0f * (1.0f + 9.0f) / 12.0f, 0.3f);
  EXPECT_NEAR(inertia.z, 12.0f * (1.0f + 4.0f) / 12.0f, 0.3f);
  EXPECT_TRUE(Vector3::Equals(body->centerOfMass(), {0.0f, 0.5f, 0.0f}));
}

TEST_F(RigidbodyTest, SettingTheCentreOfMassKeepsTheWrittenTensorAndNeverMovesTheObject) {
  Ground();
  Rigidbody* box = Box({0.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 2.0f}, 90.0f);
  Steps(30);
  const Vector3 written{7.0f, 9.0f, 4.0f};
  box->SetInertiaTensor(written);
  const Vector3 restingAt = box->transform()->position();
  for (int i = 0; i < 100; ++i) {
    // As the bike does: a new centre every step, swaying inside the support.
    const Vector3 before = box->position();
    const Quaternion turned = box->rotation();
    // The centre stays within 0.3 m of the middle along z, where the box reaches 1 m each way, so
    // the box has no reason to tip. Moving the centre must leave the object's own pose as it was,
    // or the error would build up over the 100 rounds.
    box->SetCenterOfMass({0.0f, -0.2f + 0.1f * std::sin(i * 0.3f), 0.3f * std::cos(i * 0.2f)});
    EXPECT_LT(Vector3::Distance(box->position(), before), 1e-5f);
    EXPECT_EQ(box->rotation(), turned);
    Steps(1);
  }
  EXPECT_EQ(box->inertiaTensor(), written);
  EXPECT_LT(Vector3::Distance(box->transform()->position(), restingAt), 2e-3f);
  EXPECT_LT(box->velocity().magnitude(), 0.02f);
  // The last round had i = 99, so the centre is still where that call put it.
  EXPECT_NEAR(box->worldCenterOfMass().z, restingAt.z + 0.3f * std::cos(99 * 0.2f), 2e-3f);
}

TEST_F(RigidbodyTest, CentreOfMassPastTheEdgeTipsTheBoxOverAndInsideItDoesNot) {
  Ground();
  Rigidbody* tipping = Box({-3.0f, 1.0f, 0.0f}, {0.5f, 2.0f, 0.5f}, 10.0f, "Tipping");
  Rigidbody* standing = Box({3.0f, 1.0f, 0.0f}, {0.5f, 2.0f, 0.5f}, 10.0f, "Standing");
  Steps(20);
  const Vector3 tensor = tipping->inertiaTensor();
  tipping->SetCenterOfMass({0.4f, 0.0f, 0.0f});   // beyond the 0.25 m half width
  standing->SetCenterOfMass({0.2f, 0.0f, 0.0f});  // within it
  Steps(150);
  // Here the tensor was worked out from the collider and never written, and moving the centre must
  // leave it alone too.
  EXPECT_EQ(tipping->inertiaTensor(), tensor);
  EXPECT_LT(tipping->transform()->up().y, 0.3f);  // fell over to the side of the weight
  EXPECT_GT(tipping->transform()->position().x, -3.0f);
  EXPECT_GT(standing->transform()->up().y, 0.999f);
}

TEST_F(RigidbodyTest, DisablingOrDeactivatingTakesABodyOutAndBringsItBack) {
  Rigidbody* body = FloatingBox();
  body->SetVelocity({1.0f, 0.0f, 0.0f});
  body->SetEnabled(false);
  Steps(10);
  // Exactly zero: the body takes no part in the steps while disabled. Its velocity is kept, so the
  // next ten steps cover 0.2 m.
  EXPECT_EQ(body->transform()->position().x, 0.0f);
  body->SetEnabled(true);
  Steps(10);
  EXPECT_NEAR(body->transform()->position().x, 0.2f, 1e-4f);
  body->gameObject()->SetActive(false);
  Steps(10);
  body->gameObject()->SetActive(true);
  EXPECT_NEAR(body->velocity().x, 1.0f, 1e-5f);
}

TEST_F(RigidbodyTest, BadValuesAreRefusedWithAnErrorAndChangeNothing) {
  Rigidbody* body = FloatingBox();
  body->SetMass(-1.0f);
  body->SetDrag(std::nanf(""));
  body->SetVelocity({std::numeric_limits<float>::infinity(), 0.0f, 0.0f});
  body->SetInertiaTensor({1.0f, 0.0f, 1.0f});
  body->GetComponent<BoxCollider>()->SetSize({-1.0f, 1.0f, 1.0f});
  // One error for each of the five calls above: a negative mass, a NaN drag, an infinite velocity,
  // a zero in the tensor and a negative size.
  EXPECT_EQ(Log::CountContaining("refused"), 5u);
  EXPECT_EQ(body->mass(), 1.0f);
  EXPECT_EQ(body->drag(), 0.0f);
  EXPECT_EQ(body->velocity(), Vector3::zero);
  EXPECT_EQ(body->GetComponent<BoxCollider>()->size(), Vector3::one);
  // Stepping on shows that no bad number got into the simulation, where it would spread to the
  // position.
  Steps(5);
  EXPECT_TRUE(std::isfinite(body->transform()->position().x));
}

}  // namespace
}  // namespace mtb::test
