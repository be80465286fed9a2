/*
 * Checks that box-overlap queries and single-collider raycasts report the right colliders. Each
 * test places its objects, runs one physics step and then asks; the overlap query comes in two
 * forms, one returning a vector and one calling a visitor for each collider it finds. Results are
 * compared by collider pointer, so a collider that is missed, listed twice or taken from the wrong
 * body shows up. Ray distances are checked against the geometry of the shapes.
 */
#include <algorithm>

#include "platform/physics/PhysicsTestScene.h"
#include "platform/physics/SphereCollider.h"

namespace mtb::test {
namespace {

// Queries about one region or one collider: what overlaps a box, and a ray against a single
// collider whatever else stands in the way.
class RegionQueryTest : public PhysicsTest {};

TEST_F(RegionQueryTest, OverlapBoundsListsWhatIsNearOnceWithFilters) {
  BoxCollider* ground = Ground();
  Rigidbody* near = Box({0, 1, 3});
  Rigidbody* far = Box({0, 1, 40});
  GameObject* gate = GameObject::Create("Gate");
  gate->transform()->SetPosition({0, 1, 2});
  auto* volume = gate->AddComponent<BoxCollider>();
  volume->SetIsTrigger(true);
  Steps(1);
  const Bounds region(Vector3(0, 1, 2), Vector3(4, 2, 6));
  // Counts instead of just searching, so an expected 1 also fails when a collider is listed twice.
  auto listed = [](const std::vector<Collider*>& found, const Collider* c) {
    return std::count(found.begin(), found.end(), c);
  };
  const auto all = Physics::OverlapBounds(region);
  EXPECT_EQ(listed(all, ground), 1);
  EXPECT_EQ(listed(all, near->GetComponent<Collider>()), 1);
  EXPECT_EQ(listed(all, far->GetComponent<Collider>()), 0);
  EXPECT_EQ(listed(all, volume), 1) << "triggers are listed unless told otherwise";
  EXPECT_EQ(listed(Physics::OverlapBounds(region, Physics::AllLayers, QueryTriggerInteraction::Ignore), volume), 0);
  // No step runs between the layer change and the query, so the filter has to see the new layer at
  // once. The mask ~(1 << 9) has every bit set except the one for the box's layer.
  near->gameObject()->SetLayer(9);
  EXPECT_EQ(listed(Physics::OverlapBounds(region, ~(1 << 9)), near->GetComponent<Collider>()), 0);

  int visited = 0;
  // The first call raises visited to 1 and returns 1 < 1, which is false. Three colliders are
  // known to overlap here, so a walk that went on regardless would count past 1.
  Physics::OverlapBounds(region, Physics::AllLayers, QueryTriggerInteraction::Collide,
                         [&](Collider*, const Bounds&) { return ++visited < 1; });
  EXPECT_EQ(visited, 1) << "the visitor stops the walk by returning false";
}

// The sensors' walk: the same colliders as the general one, but none of the asker's own body,
// however many colliders that body has, and it too stops when the visitor says so.
TEST_F(RegionQueryTest, OverlapWalkPassesOverTheOwnBodyOnly) {
  BoxCollider* ground = Ground();
  Rigidbody* own = Box({0, 1, 0});
  // The wheel's object gets no Rigidbody, so its collider belongs to own through the parent.
  GameObject* fork = GameObject::Create("Fork");
  fork->transform()->SetParent(own->transform(), false);
  fork->transform()->SetLocalPosition({0, 0, 1});
  auto* wheel = fork->AddComponent<SphereCollider>();
  Rigidbody* other = Box({0, 1, 3});
  Steps(1);
  const Bounds region(Vector3(0, 1, 1), Vector3(4, 2, 8));

  std::vector<Collider*> general, sensed;
  Physics::OverlapBounds(region, Physics::AllLayers, QueryTriggerInteraction::Ignore, [&](Collider* c, const Bounds&) {
    general.push_back(c);
    return true;
  });
  auto collect = [&](Collider* c, const Bounds&) {
    sensed.push_back(c);
    return true;
  };
  Physics::OverlapBounds(region, Physics::AllLayers, QueryTriggerInteraction::Ignore, own, collect);
  // Without the wheel in the general walk, the comparison below could pass with only one own
  // collider to leave out.
  ASSERT_EQ(std::count(general.begin(), general.end(), wheel), 1) << "the fixture's own body has two colliders";
  std::vector<Collider*> expected;
  for (Collider* c : general)
    if (c->attachedRigidbody() != own) expected.push_back(c);
  // Both lists are sorted because the test asks for the same colliders, not for the same order of
  // visiting.
  std::sort(expected.begin(), expected.end());
  std::sort(sensed.begin(), sensed.end());
  EXPECT_EQ(sensed, expected);
  EXPECT_EQ(std::count(sensed.begin(), sensed.end(), ground), 1);
  EXPECT_EQ(std::count(sensed.begin(), sensed.end(), other->GetComponent<Collider>()), 1);

  sensed.clear();
  Physics::OverlapBounds(region, Physics::AllLayers, QueryTriggerInteraction::Ignore, nullptr, collect);
  std::sort(sensed.begin(), sensed.end());
  std::sort(general.begin(), general.end());
  EXPECT_EQ(sensed, general) << "without a body to pass over, the same walk";

  int visited = 0;
  auto stopAtFirst = [&](Collider*, const Bounds&) { return ++visited < 1; };
  Physics::OverlapBounds(region, Physics::AllLayers, QueryTriggerInteraction::Ignore, own, stopAtFirst);
  EXPECT_EQ(visited, 1);
}

TEST_F(RegionQueryTest, ColliderRaycastSeesOnlyThatCollider) {
  Rigidbody* front = Box({0, 1, 3});
  GameObject* ballObject = GameObject::Create("Ball");
  ballObject->transform()->SetPosition({0, 1, 8});
  auto* ball = ballObject->AddComponent<SphereCollider>();
  ball->SetRadius(0.5f);
  Steps(1);
  RaycastHit hit;
  const Vector3 from(0, 1, 0);
  ASSERT_TRUE(ball->Raycast(from, Vector3::forward, hit, 20)) << "the box in front does not block it";
  // The ball's centre at z = 8 less its radius gives 7.5; the box's near face is at 3 - 0.5 = 2.5.
  // One step of gravity lowers the box by only about 4 mm, so the ray still meets it.
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  EXPECT_EQ(hit.collider, ball);
  ASSERT_TRUE(front->GetComponent<Collider>()->Raycast(from, Vector3::forward, hit, 20));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  EXPECT_EQ(hit.rigidbody, front);
  EXPECT_FALSE(ball->Raycast(from, Vector3::forward, hit, 5)) << "out of reach";
  EXPECT_FALSE(ball->Raycast(Vector3(0, 1, 8), Vector3::forward, hit, 5)) << "starting inside";
}

}  // namespace
}  // namespace mtb::test
