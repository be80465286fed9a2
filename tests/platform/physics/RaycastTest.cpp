/*
 * Checks ray and box queries against scenes whose answers are known or can be found another way.
 * The first group shoots down a fixed column of boxes to pin masks, trigger settings, distances
 * and odd input. The second casts onto height fields and triangle meshes, including ones that must
 * be refused. The last runs each query through Physics and again by a slower route, directly on
 * the backend's world for rays, and demands identical results while the scene changes.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/math/LayerMask.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsTestScene.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/bullet/RayCallbacks.h"

namespace mtb::test {
namespace {

// A column of colliders under a ray from (0, 10, 0) straight down:
//   y 6…7  a box on the "Ignore Raycast" layer (2)
//   y 4…5  a trigger box
//   y 2…3  a box on layer 9
//   y ≤ 0  the ground
class RaycastTest : public PhysicsTest {
 protected:
  // The boxes are 1 m high, so a ray from y = 10 meets their tops at 3, 5 and 7 m and the ground
  // at 10 m. The expected distances in the tests below come from these heights.
  void SetUp() override {
    PhysicsTest::SetUp();
    ground = Ground();
    hidden = StaticBox("Hidden", 6.5f, 2);
    trigger = StaticBox("Trigger", 4.5f, 0);
    trigger->SetIsTrigger(true);
    layered = StaticBox("Layered", 2.5f, 9);
  }

  // Adds no Rigidbody, so the box stays put and a hit on it reports a null rigidbody and the
  // collider's own transform.
  BoxCollider* StaticBox(const char* name, float y, int layer) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition({0.0f, y, 0.0f});
    go->SetLayer(layer);
    return go->AddComponent<BoxCollider>();
  }

  static constexpr Vector3 kFrom{0.0f, 10.0f, 0.0f};

  BoxCollider* ground = nullptr;
  BoxCollider* hidden = nullptr;
  BoxCollider* trigger = nullptr;
  BoxCollider* layered = nullptr;
};

struct RayCase {
  const char* name;
  float maxDistance;
  int layerMask;
  QueryTriggerInteraction triggers;
  const char* expected;  // name of the object hit, or "" for none
  // Read only when a hit is expected; the cases with an empty name leave it at 0.
  float distance;
};

class RaycastCaseTest : public RaycastTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastCaseTest, HitsTheNearestColliderTheMaskAndTriggerSettingAllow) {
  const RayCase c = GetParam();
  RaycastHit hit;
  const bool found = Physics::Raycast(kFrom, Vector3::down, hit, c.maxDistance, c.layerMask, c.triggers);
  // An assertion rather than an expectation, because the checks after it dereference hit.collider,
  // which a miss gives no reason to trust.
  ASSERT_EQ(found, std::string(c.expected) != "") << c.name;
  // The overload without a hit result must give the same yes or no for the same arguments.
  EXPECT_EQ(found, Physics::Raycast(kFrom, Vector3::down, c.maxDistance, c.layerMask, c.triggers));
  if (!found) return;
  EXPECT_EQ(hit.collider->gameObject()->name(), c.expected) << c.name;
  EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.name;
  EXPECT_NEAR(hit.point.y, 10.0f - c.distance, 1e-4f);
  EXPECT_TRUE(Vector3::Equals(hit.normal, Vector3::up, 1e-4f));
  EXPECT_EQ(hit.transform, hit.collider->transform());
  EXPECT_EQ(hit.rigidbody, nullptr);
}

constexpr int kAll = Physics::AllLayers;
constexpr int kDefault = Physics::DefaultRaycastLayers;
// Each case changes what can be the nearest hit. Mask 1 admits layer 0, which also holds the
// trigger, so triggers are ignored there to leave the ground. The top of Hidden is 3 m away: 2.9 m
// falls short of it and 3.01 m just reaches it.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastCaseTest,
    ::testing::Values(
        RayCase{"defaults skip Ignore Raycast, hit triggers", Mathf::Infinity, kDefault,
                QueryTriggerInteraction::UseGlobal, "Trigger", 5.0f},
        RayCase{"all layers", Mathf::Infinity, kAll, QueryTriggerInteraction::UseGlobal, "Hidden", 3.0f},
        RayCase{"triggers ignored", Mathf::Infinity, kDefault, QueryTriggerInteraction::Ignore, "Layered", 7.0f},
        RayCase{"layer 0 only", Mathf::Infinity, 1, QueryTriggerInteraction::Ignore, "Ground", 10.0f},
        RayCase{"layer 9 only", 100.0f, 1 << 9, QueryTriggerInteraction::Collide, "Layered", 7.0f},
        RayCase{"too short", 2.9f, kAll, QueryTriggerInteraction::Collide, "", 0.0f},
        RayCase{"just long enough", 3.01f, kAll, QueryTriggerInteraction::Collide, "Hidden", 3.0f},
        RayCase{"empty mask", Mathf::Infinity, 0, QueryTriggerInteraction::Collide, "", 0.0f}),
    [](const ::testing::TestParamInfo<RayCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(RaycastTest, GlobalTriggerSettingDecidesForUseGlobal) {
  Physics::SetQueriesHitTriggers(false);
  RaycastHit hit;
  // With no trigger argument the ray follows the global setting, now off, and passes through the
  // trigger to the box below. The explicit Collide in the next cast overrides the global setting.
  ASSERT_TRUE(Physics::Raycast(kFrom, Vector3::down, hit));
  EXPECT_EQ(hit.collider, layered);
  ASSERT_TRUE(Physics::Raycast(kFrom, Vector3::down, hit, Mathf::Infinity, kDefault, QueryTriggerInteraction::Collide));
  EXPECT_EQ(hit.collider, trigger);
}

TEST_F(RaycastTest, RaycastAllReturnsEveryHitNearestFirst) {
  // The direction is 3 units long on purpose: distances must still come out in metres, not in
  // multiples of the direction's length.
  const auto hits = Physics::RaycastAll(kFrom, {0.0f, -3.0f, 0.0f}, 50.0f, kAll, QueryTriggerInteraction::Collide);
  ASSERT_EQ(hits.size(), 4u);
  const Collider* order[] = {hidden, trigger, layered, ground};
  const float distances[] = {3.0f, 5.0f, 7.0f, 10.0f};
  for (size_t i = 0; i < hits.size(); ++i) {
    EXPECT_EQ(hits[i].collider, order[i]);
    EXPECT_NEAR(hits[i].distance, distances[i], 1e-4f);
  }
  // From y = 10, 8 m reaches down to y = 2. The default mask drops Hidden and the ground lies 2 m
  // too far, leaving two hits.
  EXPECT_EQ(Physics::RaycastAll(kFrom, Vector3::down, 8.0f).size(), 2u);  // trigger and layered
}

TEST_F(RaycastTest, ABodysChildColliderReportsItsBody) {
  GameObject* root = GameObject::Create("Cart");
  root->transform()->SetPosition({10.0f, 5.0f, 0.0f});
  auto* body = root->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  GameObject* part = GameObject::Create("Part", root->transform());
  part->transform()->SetLocalPosition({0.0f, -1.0f, 0.0f});
  auto* box = part->AddComponent<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({10.0f, 10.0f, 0.0f}, Vector3::down, hit));
  EXPECT_EQ(hit.collider, box);
  EXPECT_EQ(hit.rigidbody, body);
  // For a collider that belongs to a body, the hit's transform is the body's, not that of the
  // child carrying the collider. The child's centre is at y = 4 and its top at 4.5, hence 5.5 m
  // from y = 10.
  EXPECT_EQ(hit.transform, root->transform());
  EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
}

TEST_F(RaycastTest, ARayStartingInsideAColliderDoesNotHitIt) {
  RaycastHit hit;
  // Starts at the centre of the layered box, which spans y 2 to 3. The ray must leave it
  // unreported and go on to the ground.
  ASSERT_TRUE(Physics::Raycast({0.0f, 2.5f, 0.0f}, Vector3::down, hit));
  EXPECT_EQ(hit.collider, ground);
}

// Covers a zero direction, a NaN origin, a NaN length, a negative length and an infinite
// direction. All must end as a plain miss.
TEST_F(RaycastTest, ZeroOrNonFiniteRaysHitNothing) {
  RaycastHit hit;
  EXPECT_FALSE(Physics::Raycast(kFrom, Vector3::zero, hit));
  EXPECT_FALSE(Physics::Raycast({std::nanf(""), 0.0f, 0.0f}, Vector3::down, hit));
  EXPECT_FALSE(Physics::Raycast(kFrom, Vector3::down, hit, std::nanf("")));
  EXPECT_FALSE(Physics::Raycast(kFrom, Vector3::down, hit, -1.0f));
  EXPECT_TRUE(Physics::RaycastAll(kFrom, {0.0f, std::numeric_limits<float>::infinity(), 0.0f}).empty());
}

TEST_F(RaycastTest, DisabledAndInactiveCollidersAreNotHit) {
  trigger->SetEnabled(false);
  layered->gameObject()->SetActive(false);
  RaycastHit hit;
  // No step runs between the change and the cast, so queries must see disabled and re-enabled
  // colliders at once.
  ASSERT_TRUE(Physics::Raycast(kFrom, Vector3::down, hit));
  EXPECT_EQ(hit.collider, ground);
  trigger->SetEnabled(true);
  ASSERT_TRUE(Physics::Raycast(kFrom, Vector3::down, hit));
  EXPECT_EQ(hit.collider, trigger);
}

using GroundShapesTest = PhysicsTest;

TEST_F(GroundShapesTest, RaysOntoATerrainFindItsHeightField) {
  HeightField field;
  field.columns = 9;
  field.rows = 7;
  field.cellSizeX = 2.0f;
  field.cellSizeZ = 3.0f;
  // Heights are stored row by row, x running fastest, so the height at (x, z) is element z *
  // columns + x. Here 9 columns 2 m apart and 7 rows 3 m apart span 16 × 18 m.
  for (int z = 0; z < field.rows; ++z)
    for (int x = 0; x < field.columns; ++x) field.heights.push_back(std::sin(x * 0.7f) * 2.0f + z * 0.5f);
  GameObject* go = GameObject::Create("Terrain");
  go->transform()->SetPosition({-5.0f, 1.0f, 4.0f});
  auto* terrain = go->AddComponent<TerrainCollider>();
  ASSERT_TRUE(terrain->SetHeightField(field));
  // The second component of each point is z. The points lie near two opposite corners, inside
  // cells, and at (10, 9) exactly on a grid point (column 5, row 3), where neighbouring cells
  // meet.
  for (const Vector2& local : {Vector2{0.1f, 0.1f}, Vector2{3.3f, 7.9f}, Vector2{7.7f, 4.2f}, Vector2{15.9f, 17.9f},
                               Vector2{10.0f, 9.0f}, Vector2{5.0f, 13.4f}}) {
    RaycastHit hit;
    const Vector3 above{-5.0f + local.x, 50.0f, 4.0f + local.y};
    ASSERT_TRUE(Physics::Raycast(above, Vector3::down, hit)) << local.x << ", " << local.y;
    EXPECT_EQ(hit.collider, terrain);
    // HeightAt works in the field's own space, so the object's height of 1 m is added to compare
    // with the world hit.
    EXPECT_NEAR(hit.point.y, 1.0f + field.HeightAt(local.x, local.y), 1e-3f) << local.x << ", " << local.y;
    EXPECT_GT(hit.normal.y, 0.0f);
  }
  // Outside the grid there is no ground.
  EXPECT_FALSE(Physics::Raycast({-6.0f, 50.0f, 5.0f}, Vector3::down));
}

TEST_F(GroundShapesTest, ABadHeightFieldIsRefusedAndTheOldOneKept) {
  GameObject* go = GameObject::Create("Terrain");
  auto* terrain = go->AddComponent<TerrainCollider>();
  HeightField good{2, 2, 10.0f, 10.0f, {0.0f, 0.0f, 0.0f, 0.0f}};
  ASSERT_TRUE(terrain->SetHeightField(good));
  // This one has 2 heights where 3 × 3 needs 9; the next has the right number but one is NaN.
  HeightField shortOne{3, 3, 1.0f, 1.0f, {0.0f, 1.0f}};
  HeightField broken{2, 2, 1.0f, 1.0f, {0.0f, std::nanf(""), 0.0f, 0.0f}};
  EXPECT_FALSE(terrain->SetHeightField(shortOne));
  EXPECT_FALSE(terrain->SetHeightField(broken));
  EXPECT_EQ(Log::CountContaining("TerrainCollider height field"), 2u);
  EXPECT_EQ(terrain->heightField().columns, 2);
  // (5, 5) lies inside the good field's single 10 m cell but outside both refused fields, which
  // span 2 m and 1 m, so a hit proves the old shape is still in the world.
  EXPECT_TRUE(Physics::Raycast({5.0f, 5.0f, 5.0f}, Vector3::down));
}

TEST_F(GroundShapesTest, TriangleMeshIsSolidGroundAndRefusesBadIndices) {
  GameObject* go = GameObject::Create("Ramp");
  auto* mesh = go->AddComponent<MeshCollider>();
  // A ramp rising 1 m over 4 m along z.
  ASSERT_TRUE(mesh->SetMesh({{-2, 0, 0}, {2, 0, 0}, {2, 1, 4}, {-2, 1, 4}}, {0, 2, 1, 0, 3, 2}));
  // Indices 1 and 2 point past the only vertex; the next mesh has two indices, which make no whole
  // triangle. The ramp set before them must survive both refusals, as the cast below shows: at z =
  // 2, halfway up, it is 0.5 m high.
  EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}}, {0, 1, 2}));
  EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1}));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0.0f, 5.0f, 2.0f}, Vector3::down, hit));
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-4f);
  Rigidbody* ball = Box({0.0f, 2.0f, 2.0f}, {0.3f, 0.3f, 0.3f});
  Steps(30);
  EXPECT_GT(ball->transform()->position().y, 0.5f);  // landed on the ramp, did not fall through
}

TEST_F(GroundShapesTest, TriangleShapesOnABodyAreLeftOutWithAnError) {
  GameObject* go = GameObject::Create("Cart");
  go->AddComponent<Rigidbody>()->SetUseGravity(false);
  auto* mesh = go->AddComponent<MeshCollider>();
  mesh->SetMesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {0, 2, 1});
  // The shape is left out with a logged error, so the mesh has no attached body and the ray
  // through its middle finds nothing.
  Steps(1);
  EXPECT_TRUE(Log::Contains("triangle shapes are static only"));
  EXPECT_EQ(mesh->attachedRigidbody(), nullptr);
  EXPECT_FALSE(Physics::Raycast({0.0f, 5.0f, 0.0f}, Vector3::down));
}


// Rays take a faster path than the world's own ray test, and box queries that leave triggers out
// take one too. Both must agree with the world on every ray (the same nearest collider, distance
// and normal, the same set of hits), with triggers and without, and on every box (the same
// colliders) while bodies fall, are placed, come, go and change kind between the queries, and
// carry their triggers along.
class FastQueriesTest : public PhysicsTest {
 protected:
  // The terrain spans -8 to 8 in x and z. Six boxes hang above it in a rising row, the gate
  // trigger stands across their line, and a second trigger rides on bodies[3], so its place must
  // follow that body in every query.
  void SetUp() override {
    PhysicsTest::SetUp();
    HeightField field;
    field.columns = field.rows = 9;
    field.cellSizeX = field.cellSizeZ = 2.0f;
    for (int z = 0; z < field.rows; ++z)
      for (int x = 0; x < field.columns; ++x) field.heights.push_back(std::sin(x * 0.9f) + std::cos(z * 0.6f));
    GameObject* terrain = GameObject::Create("Terrain");
    terrain->transform()->SetPosition({-8.0f, 0.0f, -8.0f});
    ASSERT_TRUE(terrain->AddComponent<TerrainCollider>()->SetHeightField(field));
    GameObject* rock = GameObject::Create("Rock");
    rock->transform()->SetPosition({3.0f, 2.0f, -2.0f});
    rock->AddComponent<BoxCollider>()->SetSize({2.0f, 1.0f, 1.5f});
    GameObject* gate = GameObject::Create("Gate");
    gate->transform()->SetPosition({-3.0f, 3.0f, 0.5f});
    BoxCollider* gateBox = gate->AddComponent<BoxCollider>();
    gateBox->SetSize({1.0f, 4.0f, 6.0f});
    gateBox->SetIsTrigger(true);
    for (int k = 0; k < 6; ++k) bodies.push_back(Box({-5.0f + 2.0f * k, 4.0f + 0.5f * k, 0.3f * k}, {1.2f, 0.6f, 1.8f}));
    GameObject* sensor = GameObject::Create("Riding sensor");
    // Passing false keeps the local pose rather than the world one; the local position set next
    // puts the sensor 0.8 m above the body's centre.
    sensor->transform()->SetParent(bodies[3]->transform(), false);
    sensor->transform()->SetLocalPosition({0.0f, 0.8f, 0.0f});
    BoxCollider* sensorBox = sensor->AddComponent<BoxCollider>();
    sensorBox->SetSize({2.0f, 0.5f, 2.0f});
    sensorBox->SetIsTrigger(true);
  }

  // What the world's own ray test finds for Physics' ray from `from` along the unit `direction`.
  struct WorldRays {
    bool closest = false;
    Collider* collider = nullptr;
    float distance = 0.0f;
    Vector3 normal;
    bool any = false;
    std::vector<std::pair<float, Collider*>> all;  // nearest first
  };
  // Needs a unit direction: the ray test gives hits as fractions of the segment, and fraction
  // times length is a distance in metres only then. The three callbacks are run separately because
  // nearest, any and all gather their results differently.
  static WorldRays CastThroughTheWorld(const Vector3& from, const Vector3& direction, float length, bool triggers) {
    PhysicsBackend& backend = PhysicsBackend::Get();
    backend.Flush();  // as every query does first
    RayFilter filter;
    filter.backend = &backend;
    filter.hitTriggers = triggers;
    const btVector3 start = bt::ToBt(from), end = bt::ToBt(from + direction * length);
    WorldRays found;
    ClosestRay closest(start, end, filter);
    backend.world().rayTest(start, end, closest);
    if (closest.hasHit() && closest.hitCollider) {
      found.closest = true;
      found.collider = closest.hitCollider;
      found.distance = closest.m_closestHitFraction * length;
      found.normal = bt::ToVec(closest.m_hitNormalWorld).normalized();
      // Turns the normal to face the ray's origin, as Physics reports it. For a ray going down, a
      // normal of (0, -1, 0) has dot product 1 with the direction and becomes (0, 1, 0).
      if (Vector3::Dot(found.normal, direction) > 0.0f) found.normal = -found.normal;
    }
    AnyRay any(start, end, filter);
    backend.world().rayTest(start, end, any);
    found.any = any.found;
    AllRays all(start, end, filter);
    backend.world().rayTest(start, end, all);
    for (const AllRays::Hit& hit : all.hits) found.all.emplace_back(hit.fraction * length, hit.collider);
    // Hits at equal distance are ordered by instance ID. The lists are compared entry by entry, so
    // without a fixed order for ties two equal sets could look different.
    std::sort(found.all.begin(), found.all.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first < b.first : a.second->GetInstanceID() < b.second->GetInstanceID();
    });
    return found;
  }

  // Downward rays over a grid and level rays across it, with triggers and without.
  void ExpectBothPathsAgree(const char* when) {
    int hits = 0, triggerHits = 0;
    auto check = [&](const Vector3& from, const Vector3& direction, QueryTriggerInteraction triggers) {
      const WorldRays world = CastThroughTheWorld(from, direction, 30.0f, triggers == QueryTriggerInteraction::Collide);
      RaycastHit fast;
      const bool f = Physics::Raycast(from, direction, fast, 30.0f, Physics::AllLayers, triggers);
      // A failed ASSERT inside the lambda leaves only that call; the loops go on with the next
      // ray.
      ASSERT_EQ(f, world.closest) << when << " from " << from.x << ", " << from.y << ", " << from.z;
      EXPECT_EQ(Physics::RaycastAny(from, direction, 30.0f, Physics::AllLayers, triggers), world.any) << when;
      const auto all = Physics::RaycastAll(from, direction, 30.0f, Physics::AllLayers, triggers);
      ASSERT_EQ(all.size(), world.all.size()) << when;
      for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].collider, world.all[i].second) << when;
        EXPECT_EQ(all[i].distance, world.all[i].first) << when;
      }
      if (!f) return;
      ++hits;
      if (fast.collider->isTrigger()) ++triggerHits;
      EXPECT_EQ(fast.collider, world.collider) << when;
      // Exact equality is intended: the faster path must give the very same floats, not merely
      // close ones.
      EXPECT_EQ(fast.distance, world.distance) << when;
      EXPECT_EQ(fast.normal, world.normal) << when;
    };
    // Each trigger setting gets 31 × 9 = 279 downward rays and 10 level ones. The totals checked
    // after the loops make sure that enough of them hit something, and enough hit triggers, for
    // the agreement to mean anything.
    for (QueryTriggerInteraction triggers : {QueryTriggerInteraction::Ignore, QueryTriggerInteraction::Collide}) {
      for (float x = -7.5f; x <= 7.5f; x += 0.5f)
        for (float z = -3.0f; z <= 3.0f; z += 0.75f) check({x, 10.0f, z}, Vector3::down, triggers);
      for (float y = 0.5f; y <= 5.0f; y += 0.5f) check({-9.0f, y, 0.2f}, Vector3::right, triggers);
    }
    EXPECT_GT(hits, 200) << when;
    EXPECT_GT(triggerHits, 10) << when;
    size_t overlaps = 0;
    for (float x = -8.0f; x <= 8.0f; x += 1.0f)
      for (float y = -1.0f; y <= 7.0f; y += 1.0f) {
        const Bounds box({x, y, 0.5f}, {1.5f, 0.7f, 2.0f});
        auto fast = Physics::OverlapBounds(box, Physics::AllLayers, QueryTriggerInteraction::Ignore);
        auto world = Physics::OverlapBounds(box, Physics::AllLayers, QueryTriggerInteraction::Collide);
        // Asking with triggers and then dropping them avoids the faster path, which serves only
        // queries that leave triggers out. The vectors are compared whole, so the order of the
        // colliders must match as well.
        std::erase_if(world, [](const Collider* c) { return c->isTrigger(); });
        EXPECT_EQ(fast, world) << when << " at " << x << ", " << y;
        overlaps += fast.size();
      }
    EXPECT_GT(overlaps, 50u) << when;
  }

  std::vector<Rigidbody*> bodies;
};

TEST_F(FastQueriesTest, AgreeWithTheWorldsQueriesAsTheBodiesChange) {
  // Runs before any step, so queries must already find everything SetUp created.
  ExpectBothPathsAgree("before the first step");
  Steps(1);
  ExpectBothPathsAgree("after a step");
  Steps(40);
  ExpectBothPathsAgree("once the bodies have fallen");
  bodies[2]->SetPosition({0.0f, 6.0f, 1.0f});  // placed at once, between steps
  ExpectBothPathsAgree("after a body was placed");
  bodies[4]->SetIsKinematic(true);
  Steps(1);
  ExpectBothPathsAgree("after a body turned kinematic");
  Rigidbody* late = Box({1.0f, 7.0f, -1.0f}, {3.0f, 0.5f, 3.0f});
  // Again no step after the box was added: a body must be visible to both paths as soon as it
  // exists.
  ExpectBothPathsAgree("after a body came");
  // The vector keeps its pointer to the destroyed body, so bodies[1] must not be used from here
  // on.
  Object::DestroyImmediate(bodies[1]->gameObject());
  Object::DestroyImmediate(late->gameObject());
  ExpectBothPathsAgree("after two bodies went");
  Steps(10);
  ExpectBothPathsAgree("after more steps");
}

// A turned, tilted terrain and a row of turned rocks overlapping one another: the faster path
// tests the height field and each static piece its own way, and must still find what the world
// finds, normals and all.
TEST_F(FastQueriesTest, AgreeOverATurnedTerrainAndManyStaticPieces) {
  HeightField field;
  field.columns = field.rows = 6;
  field.cellSizeX = field.cellSizeZ = 1.5f;
  for (int z = 0; z < field.rows; ++z)
    for (int x = 0; x < field.columns; ++x) field.heights.push_back(0.4f * std::sin(x * 1.3f + z * 0.7f));
  GameObject* turned = GameObject::Create("Turned terrain");
  turned->transform()->SetPositionAndRotation({-2.0f, 1.5f, -6.0f}, Quaternion::Euler(8.0f, 35.0f, -5.0f));
  ASSERT_TRUE(turned->AddComponent<TerrainCollider>()->SetHeightField(field));
  // The rocks are 2.5 m wide but only 2.1 m apart, so neighbours overlap, and each has its own
  // turn, height and size. They come on top of the terrain, rock and triggers from SetUp.
  for (int k = 0; k < 7; ++k) {
    GameObject* rock = GameObject::Create("Rock row");
    rock->transform()->SetPositionAndRotation({-6.5f + 2.1f * k, 1.0f + 0.3f * (k % 3), -1.0f + 0.4f * k},
                                              Quaternion::Euler(0.0f, 20.0f * k, 10.0f * (k % 2)));
    rock->AddComponent<BoxCollider>()->SetSize({2.5f, 0.8f + 0.2f * k, 1.2f});
  }
  ExpectBothPathsAgree("with the pieces placed");
  Steps(30);
  ExpectBothPathsAgree("once the bodies have landed on them");
}

}  // namespace
}  // namespace mtb::test
