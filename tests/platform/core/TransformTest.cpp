/*
 * Checks how a tree of transforms turns local poses into world poses and back, and how it answers
 * when parents, rotations or active states change. Tests build small hierarchies, change one node
 * and read another, since a value kept from before the change is the likeliest thing to go wrong.
 * Positions are compared within a tolerance. Euler angles in the last two tests are compared
 * exactly with those derived afresh from the current rotation.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// Compares axis by axis with an absolute tolerance, so a failure shows which component is off.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

using TransformTest = test::EngineTest;

TEST_F(TransformTest, WorldPoseComposesThroughTheHierarchy) {
  Transform* parent = GameObject::Create("p")->transform();
  Transform* child = GameObject::Create("c", parent)->transform();
  parent->SetPosition({10, 0, 0});
  parent->SetRotation(Quaternion::Euler(0, 90, 0));
  parent->SetLocalScale({2, 2, 2});
  child->SetLocalPosition({0, 0, 1});
  ExpectNear(child->position(), {12, 0, 0});  // forward of a yawed parent is +x, scaled by 2
  ExpectNear(child->forward(), Vector3::right);
  ExpectNear(parent->InverseTransformPoint(child->position()), {0, 0, 1});
  ExpectNear(parent->TransformPoint({0, 0, 1}), child->position());

  parent->SetPosition({0, 5, 0});  // the cached child pose must follow
  // The child's offset is still (2, 0, 0) after scale and yaw, now added to (0, 5, 0).
  ExpectNear(child->position(), {2, 5, 0});
}

TEST_F(TransformTest, SetParentKeepsWorldPoseOrLocalPose) {
  Transform* parent = GameObject::Create("p")->transform();
  parent->SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(0, 180, 0));
  Transform* kept = GameObject::Create("kept")->transform();
  kept->SetPosition({5, 0, 0});
  kept->SetParent(parent, true);
  ExpectNear(kept->position(), {5, 0, 0});
  // The world offset from the parent is (4, -2, -3); undoing the half turn about y flips x and z,
  // giving (-4, -2, 3).
  ExpectNear(kept->localPosition(), {-4, -2, 3});

  Transform* local = GameObject::Create("local")->transform();
  local->SetPosition({5, 0, 0});
  local->SetParent(parent, false);
  ExpectNear(local->localPosition(), {5, 0, 0});
  // With the local pose kept, (5, 0, 0) turns to (-5, 0, 0) and the parent's (1, 2, 3) is added.
  ExpectNear(local->position(), {-4, 2, 3});

  // Without the second argument the world pose is kept, as with true.
  kept->SetParent(nullptr);
  ExpectNear(kept->position(), {5, 0, 0});
  EXPECT_EQ(kept->parent(), nullptr);
}

TEST_F(TransformTest, RotateLookAtAndEulerReadBack) {
  Transform* t = GameObject::Create("t")->transform();
  t->Rotate({0, -90, 0});
  // Angles read back in the range from 0 up to 360, so -90 comes back as 270.
  ExpectNear(t->eulerAngles(), {0, 270, 0});
  t->LookAt(Vector3(0, 0, 10));
  ExpectNear(t->forward(), Vector3::forward);
  t->Rotate(Vector3::up, 90, Space::World);
  ExpectNear(t->forward(), Vector3::right);
}

TEST_F(TransformTest, FindByPathAndSiblings) {
  Transform* root = GameObject::Create("root")->transform();
  Transform* a = GameObject::Create("a", root)->transform();
  Transform* b = GameObject::Create("b", a)->transform();
  GameObject::Create("c", root);
  EXPECT_EQ(root->Find("a/b"), b);
  EXPECT_EQ(root->Find("a"), a);
  EXPECT_EQ(root->Find("nope"), nullptr);
  EXPECT_EQ(root->GetChild(1)->gameObject()->name(), "c");
  // Moving a to the end shifts c down to index 0 and puts a at index 1.
  a->SetAsLastSibling();
  EXPECT_EQ(root->GetChild(1), a);
  EXPECT_EQ(GameObject::Find("root/zzz"), nullptr);
  // This search starts with the root object's own name, while Transform::Find takes a path below
  // the transform it is called on.
  EXPECT_EQ(GameObject::Find("root/a/b"), b->gameObject());
}

TEST_F(TransformTest, ChangeStampGrowsWithAnyAncestorMove) {
  Transform* root = GameObject::Create("root")->transform();
  Transform* leaf = GameObject::Create("leaf", GameObject::Create("mid", root)->transform())->transform();
  const uint64_t before = leaf->HierarchyChangeStamp();
  // Reading must not raise the stamp, or callers comparing stamps would see a move that never
  // happened.
  EXPECT_EQ(leaf->HierarchyChangeStamp(), before);
  root->SetPosition({1, 0, 0});
  EXPECT_GT(leaf->HierarchyChangeStamp(), before);
}

TEST_F(TransformTest, ParentingUnderAnInactiveObjectDeactivates) {
  GameObject* hidden = GameObject::Create("hidden");
  hidden->SetActive(false);
  GameObject* go = GameObject::Create("go");
  go->transform()->SetParent(hidden->transform());
  EXPECT_FALSE(go->activeInHierarchy());
  // The object's own flag stays on; it is the parent's state that makes it inactive in the
  // hierarchy.
  EXPECT_TRUE(go->activeSelf());
}

TEST_F(TransformTest, CannotParentUnderOwnDescendant) {
  Transform* root = GameObject::Create("root")->transform();
  Transform* child = GameObject::Create("child", root)->transform();
  // Accepting this would close a loop in which a walk up the parents never ends, so the call must
  // leave root where it was.
  root->SetParent(child);
  EXPECT_EQ(root->parent(), nullptr);
}

TEST_F(TransformTest, LocalEulerAnglesFollowEveryWayTheRotationChanges) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child", parent->transform());
  Transform& t = *child->transform();
  parent->transform()->SetRotation(Quaternion::Euler(0, 30, 0));
  // Compares bytes because == treats 0 and -0 as equal, and a stale or differently rounded angle
  // should fail too.
  auto expectFresh = [&](const char* how) {
    const Quaternion q = t.localRotation();
    const Vector3 want = q.eulerAngles(), got = t.localEulerAngles();
    EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << how;
  };
  expectFresh("at first");
  t.SetLocalRotation(Quaternion::Euler(10, 20, 30));
  expectFresh("set locally");
  expectFresh("read again");
  t.Rotate(Vector3(5, 0, 0));
  expectFresh("rotated");
  // Under a parent yawed by 30 degrees, a world yaw of 90 means a local yaw of 60, so the local
  // angles change although the caller set a world value.
  t.SetRotation(Quaternion::Euler(0, 90, 0));
  expectFresh("set in the world");
  t.SetPositionAndRotation(Vector3(1, 2, 3), Quaternion::Euler(45, 0, 0));
  expectFresh("placed");
  t.SetLocalEulerAngles(Vector3(0, 0, -0.0f));
  expectFresh("from angles, a negative zero");
  // Keeping the world pose changes the local rotation here: from none under the yawed parent to a
  // yaw of 30 degrees.
  t.SetParent(nullptr);
  expectFresh("unparented");
}

TEST_F(TransformTest, SomeEulerAnglesReadFirstNeverMixWithAnEarlierRotation) {
  Transform& t = *GameObject::Create("rider")->transform();
  auto expectAll = [&](const char* how) {
    const Vector3 want = t.localRotation().eulerAngles(), got = t.localEulerAngles();
    EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << how;
  };
  t.SetLocalEulerAngles(Vector3(0, 0, 2.5f));
  // Reads roll alone, leaving a value of 2.5 that the next rotation must not reuse.
  EXPECT_EQ(t.localEulerAngleZ(), t.localRotation().eulerAngles().z);
  t.SetLocalEulerAngles(Vector3(12, 34, 56));
  // Asks for two axes of the new rotation, so roll is still unread when all three are compared
  // below.
  const Vector3 pitchAndYaw = t.localEulerAngles(Quaternion::kPitch | Quaternion::kYaw);
  EXPECT_EQ(pitchAndYaw.x, t.localRotation().eulerAngles().x);
  EXPECT_EQ(pitchAndYaw.y, t.localRotation().eulerAngles().y);
  expectAll("roll read last after pitch and yaw of the new rotation");
  t.Rotate(Vector3(0, 0, 10));
  EXPECT_EQ(t.localEulerAngleY(), t.localRotation().eulerAngles().y);
  expectAll("after a turn and a yaw read");
}

}  // namespace
}  // namespace mtb
