/*
 * Builds small scenes, runs one step so that the new objects are in the physics world, and then
 * puts queries to it. One test lists the colliders overlapping a box-shaped region and narrows
 * that list by trigger setting, by layer mask and by a visitor that ends the walk early. The other
 * casts rays against one chosen collider, with a second one standing in the path.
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
  // Counting instead of searching makes a collider that is listed twice fail the test as well.
  auto listed = [](const std::vector<Collider*>& found, const Collider* c) {
    return std::count(found.begin(), found.end(), c);
  };
  const auto all = Physics::OverlapBounds(region);
  EXPECT_EQ(listed(all, ground), 1);
  EXPECT_EQ(listed(all, near->GetComponent<Collider>()), 1);
  EXPECT_EQ(listed(all, far->GetComponent<Collider>()), 0);
  EXPECT_EQ(listed(all, volume), 1) << "triggers are listed unless told otherwise";
  EXPECT_EQ(listed(Physics::OverlapBounds(region, Physics::AllLayers, QueryTriggerInteraction::Ignore), volume), 0);
  // No step runs after the layer change, so the query has to use the layer the object has now. The
  // mask ~(1 << 9) clears bit 9 and leaves the other layers in.
  near->gameObject()->SetLayer(9);
  EXPECT_EQ(listed(Physics::OverlapBounds(region, ~(1 << 9)), near->GetComponent<Collider>()), 0);

  int visited = 0;
  // The first call raises visited to 1, and 1 < 1 is false, so the walk must end there although
  // ground, near and volume all overlap the region.
  Physics::OverlapBounds(region, Physics::AllLayers, QueryTriggerInteraction::Collide,
                         [&](Collider*, const Bounds&) { return ++visited < 1; });
  EXPECT_EQ(visited, 1) << "the visitor stops the walk by returning false";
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
  // The ball's near side is at 8 - 0.5 = 7.5; the box's front face, checked below, is at 3 - 0.5 =
  // 2.5.
  EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
  EXPECT_EQ(hit.collider, ball);
  ASSERT_TRUE(front->GetComponent<Collider>()->Raycast(from, Vector3::forward, hit, 20));
  EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
  EXPECT_EQ(hit.rigidbody, front);
  EXPECT_FALSE(ball->Raycast(from, Vector3::forward, hit, 5)) << "out of reach";
  // The ray starts at the ball's centre, and a start inside the collider counts as no hit.
  EXPECT_FALSE(ball->Raycast(Vector3(0, 1, 8), Vector3::forward, hit, 5)) << "starting inside";
}

}  // namespace
}  // namespace mtb::test
