/*
 * Checks when trigger volumes report colliders entering and leaving. Recorder behaviours sit on
 * the trigger's object and count the calls by the other object's name; a test moves, hides or
 * filters colliders, runs steps so that overlaps are found again, and then reads the counts.
 * Changes to a transform, a layer or the active state therefore need at least one step before they
 * can show up in a recorder.
 */
#include <map>
#include <string>

#include "platform/physics/PhysicsTestScene.h"

namespace mtb::test {
namespace {

// Counts the calls a trigger's object receives, by the other collider's object name.
class TriggerLog final : public Behaviour {
 public:
  void OnTriggerEnter(Collider& other) override { ++enters[other.gameObject()->name()]; }
  void OnTriggerExit(Collider& other) override { ++exits[other.gameObject()->name()]; }

  // Reading a name with [] adds it with a count of zero. Tests that expect silence therefore use
  // empty() or count(), which add nothing.
  std::map<std::string, int> enters;
  std::map<std::string, int> exits;
};

// Hides its own object on the first entry, as a checkpoint does.
class HideOnEnter final : public Behaviour {
 public:
  void OnTriggerEnter(Collider&) override {
    ++calls;
    // This takes the trigger out of the world while entries of the same step may still be waiting
    // for delivery.
    gameObject()->SetActive(false);
  }
  int calls = 0;
};

class TriggerTest : public PhysicsTest {
 protected:
  // A static 4 m trigger cube centred at (0, 2, 0) with a recorder on its object.
  TriggerLog* Volume(Vector3 center = {0.0f, 2.0f, 0.0f}) {
    GameObject* go = GameObject::Create("Volume");
    go->transform()->SetPosition(center);
    auto* box = go->AddComponent<BoxCollider>();
    box->SetSize({4.0f, 4.0f, 4.0f});
    box->SetIsTrigger(true);
    // Kept for tests that need the collider itself, such as for IgnoreCollision; it is null until
    // Volume() has run, and a later call replaces it.
    volume = box;
    return go->AddComponent<TriggerLog>();
  }
  Collider* volume = nullptr;
};

TEST_F(TriggerTest, ABodyEnteringReportsOnceWhileInsideAndAgainAfterLeaving) {
  Ground();
  TriggerLog* log = Volume();
  Rigidbody* box = Box({0.0f, 8.0f, 0.0f}, Vector3::one, 1.0f, "Crate");
  Steps(100);  // falls in and comes to rest inside
  EXPECT_EQ(log->enters["Crate"], 1);
  EXPECT_EQ(log->exits["Crate"], 0);
  // Teleporting out skips the faces of the volume, so the exit has to come from the overlap being
  // gone, not from a crossing.
  box->transform()->SetPosition({10.0f, 0.5f, 0.0f});
  Steps(2);
  EXPECT_EQ(log->exits["Crate"], 1);
  box->transform()->SetPosition({0.0f, 0.5f, 0.0f});
  Steps(20);
  EXPECT_EQ(log->enters["Crate"], 2);
}

TEST_F(TriggerTest, EachColliderOfABodyEntersOnItsOwn) {
  TriggerLog* log = Volume();
  GameObject* root = GameObject::Create("Bike");
  root->transform()->SetPosition({-6.0f, 2.0f, 0.0f});
  auto* body = root->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  root->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  GameObject* seat = GameObject::Create("Seat", root->transform());
  seat->transform()->SetLocalPosition({0.0f, 0.6f, 0.0f});
  seat->AddComponent<SphereCollider>()->SetRadius(0.2f);
  body->SetVelocity({6.0f, 0.0f, 0.0f});
  // 2 s at 6 m/s carry the body from x = -6 to x = 6, past both faces at -2 and 2. The seat is
  // centred at a height of 2.6, inside the volume's 0 to 4, so both colliders pass through.
  Steps(100);  // right through the volume
  EXPECT_EQ(log->enters["Bike"], 1);
  EXPECT_EQ(log->enters["Seat"], 1);
  EXPECT_EQ(log->exits["Bike"], 1);
  EXPECT_EQ(log->exits["Seat"], 1);
}

TEST_F(TriggerTest, StaticCollidersNeverReportEachOther) {
  TriggerLog* log = Volume();
  Ground(2.0f, {1.0f, 1.0f, 1.0f}, "Rock");  // a static box inside the volume
  Steps(10);
  EXPECT_TRUE(log->enters.empty());
}

TEST_F(TriggerTest, ATriggerOnAMovingBodyFindsStaticColliders) {
  Ground(0.0f, {1.0f, 1.0f, 1.0f}, "Post");
  GameObject* carrier = GameObject::Create("Carrier");
  carrier->transform()->SetPosition({-8.0f, 0.0f, 0.0f});
  auto* body = carrier->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  auto* sensor = carrier->AddComponent<SphereCollider>();
  sensor->SetRadius(1.0f);
  sensor->SetIsTrigger(true);
  auto* log = carrier->AddComponent<TriggerLog>();
  // The carrier goes from x = -8 to 8 in steps of 0.2 m, much less than the sensor's 2 m width, so
  // it cannot jump over the post between two steps.
  for (int i = 1; i <= 80; ++i) {
    body->MovePosition({-8.0f + i * 0.2f, 0.0f, 0.0f});
    Steps(1);
  }
  EXPECT_EQ(log->enters["Post"], 1);
  EXPECT_EQ(log->exits["Post"], 1);
}

TEST_F(TriggerTest, IgnoredPairsAndLayersReportNothing) {
  TriggerLog* log = Volume();
  Rigidbody* ignored = Box({-1.0f, 2.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, 1.0f, "Ignored");
  Rigidbody* layered = Box({1.0f, 2.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, 1.0f, "Layered");
  for (Rigidbody* b : {ignored, layered}) b->SetUseGravity(false);
  // One body is excluded as a single pair, the other through its layer. Lifting the layer rule
  // below must let in just the second, and it then counts as entering although it has been inside
  // from the start.
  Physics::IgnoreCollision(volume, ignored->GetComponent<Collider>());
  layered->gameObject()->SetLayer(12);
  Physics::IgnoreLayerCollision(0, 12);
  Steps(5);
  EXPECT_TRUE(log->enters.empty());
  Physics::IgnoreLayerCollision(0, 12, false);
  Steps(1);
  EXPECT_EQ(log->enters["Layered"], 1);
  EXPECT_EQ(log->enters.count("Ignored"), 0u);
}

TEST_F(TriggerTest, AHandlerMayDeactivateTheTriggerItRunsOn) {
  GameObject* checkpoint = GameObject::Create("Checkpoint");
  auto* box = checkpoint->AddComponent<BoxCollider>();
  box->SetSize({4.0f, 4.0f, 4.0f});
  box->SetIsTrigger(true);
  auto* hide = checkpoint->AddComponent<HideOnEnter>();
  auto* log = checkpoint->AddComponent<TriggerLog>();
  // Both boxes start inside the trigger, so their entries fall in the same step. The first call
  // hides the checkpoint, and the second must arrive all the same, at both behaviours on it.
  Rigidbody* a = Box({0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, 1.0f, "A");
  Rigidbody* b = Box({0.5f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, 1.0f, "B");
  for (Rigidbody* r : {a, b}) r->SetUseGravity(false);
  Steps(3);
  EXPECT_EQ(hide->calls, 2);  // both entries of that step are delivered
  EXPECT_FALSE(checkpoint->activeSelf());
  EXPECT_EQ(log->enters.size(), 2u);
  checkpoint->SetActive(true);  // shown again: what is inside enters anew
  Steps(1);
  // Two more entries on top of the first two: hiding the checkpoint made it forget who was inside.
  EXPECT_EQ(hide->calls, 4);
}

TEST_F(TriggerTest, AColliderLeavingTheWorldGoesWithoutAnExitAndComesBackWithAnEnter) {
  TriggerLog* log = Volume();
  Rigidbody* box = Box({0.0f, 2.0f, 0.0f}, Vector3::one, 1.0f, "Crate");
  box->SetUseGravity(false);
  Steps(2);
  // Deactivating removes the collider while it is still inside. The overlap is dropped silently,
  // so a handler that pairs enters with exits cannot count on an exit here, and the return below
  // brings a second enter.
  box->gameObject()->SetActive(false);
  Steps(2);
  EXPECT_EQ(log->exits["Crate"], 0);
  box->gameObject()->SetActive(true);
  Steps(2);
  EXPECT_EQ(log->enters["Crate"], 2);
}

}  // namespace
}  // namespace mtb::test
