/*
 * Builds small scenes, steps them and reads positions to show when colliders hold each other and
 * when they let each other through. Two colliders stop touching because their pair is ignored,
 * their layers are ignored, or one of them is removed from the world. Where it can, a test keeps
 * an ordinary body beside the ghosting one, so that a world where nothing collides would fail too.
 * The destruction test takes no steps and watches the backend's count of ignored pairs instead.
 */
#include "platform/core/Log.h"
#include "platform/physics/PhysicsTestScene.h"
#include "platform/physics/bullet/PhysicsBackend.h"

namespace mtb::test {
namespace {

using CollisionIgnoreTest = PhysicsTest;

// Two 1 m boxes in zero gravity flying at each other along x; returns the left one's x after 2 s.
struct HeadOn {
  Rigidbody* left;
  Rigidbody* right;
};

// Only sets the pair up; the caller steps the world. The centres start 6 m apart and close at 6
// m/s, so 1 m boxes meet after 5 / 6, about 0.83 s. The height y keeps several pairs in one scene
// clear of each other.
HeadOn Launch(PhysicsTest& test, float y) {
  (void)test;
  HeadOn pair;
  GameObject* l = GameObject::Create("Left");
  l->transform()->SetPosition({-3.0f, y, 0.0f});
  l->AddComponent<BoxCollider>();
  pair.left = l->AddComponent<Rigidbody>();
  GameObject* r = GameObject::Create("Right");
  r->transform()->SetPosition({3.0f, y, 0.0f});
  // The right body's collider sits on a child object: pairs are per collider.
  GameObject* part = GameObject::Create("RightPart", r->transform());
  part->AddComponent<BoxCollider>();
  pair.right = r->AddComponent<Rigidbody>();
  for (Rigidbody* b : {pair.left, pair.right}) b->SetUseGravity(false);
  pair.left->SetVelocity({3.0f, 0.0f, 0.0f});
  pair.right->SetVelocity({-3.0f, 0.0f, 0.0f});
  return pair;
}

TEST_F(CollisionIgnoreTest, IgnoredBodiesPassThroughEachOtherUntilTheIgnoreIsUndone) {
  HeadOn colliding = Launch(*this, 0.0f);
  HeadOn ghosts = Launch(*this, 10.0f);
  // The right body's collider is on its child, so GetComponentInChildren is needed to name the
  // collider that really makes up the pair.
  Physics::IgnoreCollision(ghosts.left->GetComponent<Collider>(), ghosts.right->GetComponentInChildren<Collider>());
  EXPECT_TRUE(Physics::GetIgnoreCollision(ghosts.left->GetComponent<Collider>(),
                                          ghosts.right->GetComponentInChildren<Collider>()));
  Steps(100);
  EXPECT_LT(colliding.left->transform()->position().x, colliding.right->transform()->position().x);
  // In 100 steps of 0.02 s a free body covers 3 m/s × 2 s = 6 m, from -3 to about 3. The 2.5 bound
  // leaves some slack.
  EXPECT_GT(ghosts.left->transform()->position().x, 2.5f);  // went through and on
  EXPECT_LT(ghosts.right->transform()->position().x, -2.5f);

  // Undone: flying back, they meet.
  Physics::IgnoreCollision(ghosts.left->GetComponent<Collider>(), ghosts.right->GetComponentInChildren<Collider>(), false);
  // The ghosts have swapped sides, so these velocities drive them back together. If they collide,
  // left stays on the greater x; if the ignore still held, they would swap again and the check
  // below would fail.
  ghosts.left->SetVelocity({-3.0f, 0.0f, 0.0f});
  ghosts.right->SetVelocity({3.0f, 0.0f, 0.0f});
  Steps(100);
  EXPECT_GT(ghosts.left->transform()->position().x, ghosts.right->transform()->position().x);
}

TEST_F(CollisionIgnoreTest, IgnoringWhileOverlappingLetsThemSeparateFreely) {
  Ground();
  Rigidbody* a = Box({0.0f, 0.5f, 0.0f}, Vector3::one, 1.0f, "A");
  Rigidbody* b = Box({0.3f, 0.5f, 0.0f}, Vector3::one, 1.0f, "B");  // spawned inside A
  // The boxes overlap by 0.7 m, so the ignore has to be in place before the first step, or that
  // step would push them apart.
  Physics::IgnoreCollision(a->GetComponent<Collider>(), b->GetComponent<Collider>());
  Steps(50);
  // Neither was pushed out of the other; both rest on the ground where they were put.
  EXPECT_NEAR(a->transform()->position().x, 0.0f, 1e-3f);
  EXPECT_NEAR(b->transform()->position().x, 0.3f, 1e-3f);
  EXPECT_NEAR(b->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(CollisionIgnoreTest, LayersThatIgnoreEachOtherNeverTouch) {
  BoxCollider* ground = Ground();
  Rigidbody* sinking = Box({0.0f, 2.0f, 0.0f}, Vector3::one, 1.0f, "Sinking");
  Rigidbody* resting = Box({3.0f, 2.0f, 0.0f}, Vector3::one, 1.0f, "Resting");
  // Layers change after the colliders exist, so the new layers must count from the next step. The
  // rule is set as (11, 4) and read back as (4, 11): the order of the two layers does not matter.
  sinking->gameObject()->SetLayer(11);
  ground->gameObject()->SetLayer(4);
  Physics::IgnoreLayerCollision(11, 4);
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(4, 11));
  Steps(60);
  EXPECT_LT(sinking->transform()->position().y, -1.0f);
  EXPECT_NEAR(resting->transform()->position().y, 0.5f, 0.02f);
}

// What happens to the ground decides whether a box resting on it falls.
enum class Removal { Deactivate, DisableCollider, Destroy, DeactivateParent };

class RemovalTest : public PhysicsTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(RemovalTest, ARemovedColliderNoLongerHoldsAnythingUp) {
  GameObject* parent = GameObject::Create("Level");
  BoxCollider* ground = Ground();
  ground->transform()->SetParent(parent->transform());
  Rigidbody* box = Box({0.0f, 0.5f, 0.0f});
  Steps(20);
  // The box must really be resting first, otherwise its later fall would say nothing about the
  // removal.
  ASSERT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
  switch (GetParam()) {
    case Removal::Deactivate: ground->gameObject()->SetActive(false); break;
    case Removal::DisableCollider: ground->SetEnabled(false); break;
    case Removal::Destroy: Object::Destroy(ground->gameObject()); break;
    case Removal::DeactivateParent: parent->SetActive(false); break;
  }
  Steps(30);
  EXPECT_LT(box->transform()->position().y, -1.0f);
  RaycastHit hit;
  // At z = 5 the ray passes clear of the box, so only the ground could stop it: the removed
  // collider must be gone from queries as well as from contacts.
  EXPECT_FALSE(Physics::Raycast({0.0f, 10.0f, 5.0f}, Vector3::down, hit));
}

INSTANTIATE_TEST_SUITE_P(Ways, RemovalTest,
                         ::testing::Values(Removal::Deactivate, Removal::DisableCollider, Removal::Destroy,
                                           Removal::DeactivateParent));

// The ignore pair is made before the ground is switched off and never repeated, so the ghost falls
// through only if the pair outlives deactivation. The second box, 3 m aside, shows that the ground
// is solid again.
TEST_F(CollisionIgnoreTest, ReactivatedColliderHoldsAgainAndKeepsItsIgnorePairs) {
  BoxCollider* ground = Ground();
  Rigidbody* ghost = Box({0.0f, 3.0f, 0.0f}, Vector3::one, 1.0f, "Ghost");
  Physics::IgnoreCollision(ground, ghost->GetComponent<Collider>());
  ground->gameObject()->SetActive(false);
  Steps(2);
  ground->gameObject()->SetActive(true);
  Rigidbody* box = Box({3.0f, 2.0f, 0.0f});
  Steps(60);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
  EXPECT_LT(ghost->transform()->position().y, -1.0f);
}

// A destroyed collider takes its ignore pairs with it, however its pairs came and went before,
// and whichever of two partners goes first.
TEST_F(CollisionIgnoreTest, DestroyedCollidersLeaveNoIgnorePairsBehind) {
  auto collider = [this](const char* name) { return Box({0, 5, 0}, Vector3::one, 1.0f, name)->GetComponent<Collider>(); };
  Collider* a = collider("A");
  Collider* b = collider("B");
  Collider* c = collider("C");
  Collider* d = collider("D");
  const PhysicsBackend& backend = PhysicsBackend::Get();
  Physics::IgnoreCollision(a, b);
  Physics::IgnoreCollision(a, c);
  Physics::IgnoreCollision(c, d);
  Physics::IgnoreCollision(c, d, false);
  Physics::IgnoreCollision(d, c);  // made up and fallen out again
  Physics::IgnoreCollision(b, d);
  Physics::IgnoreCollision(b, d, false);
  // Left standing are a-b, a-c and c-d. Destroying b takes a-b, destroying a takes a-c, and
  // destroying d takes c-d, so the count goes 3, 2, 1, 0 while c stays alive throughout.
  ASSERT_EQ(backend.ignoredPairCount(), 3u);
  Object::DestroyImmediate(b->gameObject());
  EXPECT_EQ(backend.ignoredPairCount(), 2u);
  Object::DestroyImmediate(a->gameObject());  // its partner went first
  EXPECT_EQ(backend.ignoredPairCount(), 1u);
  EXPECT_TRUE(Physics::GetIgnoreCollision(c, d));
  Object::DestroyImmediate(d->gameObject());
  EXPECT_EQ(backend.ignoredPairCount(), 0u);
}

TEST_F(CollisionIgnoreTest, IgnoringANullColliderIsAnError) {
  Physics::IgnoreCollision(nullptr, Ground());
  EXPECT_TRUE(Log::Contains("Physics.IgnoreCollision"));
}

}  // namespace
}  // namespace mtb::test
