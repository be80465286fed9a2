/*
 * Checks that the simulation repeats exactly. RunScene builds a scene with terrain, bikes and
 * boxes, steps it and records each pose as raw floats; the test runs it twice with an engine
 * restart between and compares the records bit by bit. Nothing in the scene may depend on time,
 * addresses or random numbers, or the comparison loses its meaning.
 */
#include <cstring>
#include <vector>

#include "platform/physics/PhysicsTestScene.h"
#include "platform/physics/TerrainCollider.h"

namespace mtb::test {
namespace {

// Every pose of a busy scene, step by step: bikes riding over hills with their centres of mass
// moving, boxes tumbling onto them and each other.
std::vector<float> RunScene(PhysicsTest& test, void (PhysicsTest::*steps)(int)) {
  HeightField field;
  field.columns = field.rows = 33;
  // Heights are stored row by row with x running fastest.
  for (int z = 0; z < field.rows; ++z)
    for (int x = 0; x < field.columns; ++x)
      field.heights.push_back(0.6f * std::sin(x * 0.4f) * std::cos(z * 0.3f));
  GameObject* ground = GameObject::Create("Terrain");
  ground->transform()->SetPosition({-16.0f, 0.0f, -16.0f});
  ground->AddComponent<TerrainCollider>()->SetHeightField(field);

  std::vector<TwoWheeler> bikes;
  for (int i = 0; i < 3; ++i) {
    bikes.push_back(TwoWheeler::Build({i * 3.0f - 3.0f, 1.2f, -8.0f}));
    bikes.back().rear->SetMotorTorque(30.0f + i * 10.0f);
    bikes.back().front->SetSteerAngle(i * 4.0f - 4.0f);
  }
  std::vector<Rigidbody*> boxes;
  for (int i = 0; i < 6; ++i) {
    GameObject* go = GameObject::Create("Box");
    // Three columns and two rows, each box higher than the last: box 4 starts at x 0, y 5.8, z
    // -7.5.
    go->transform()->SetPosition({(i % 3) * 1.1f - 1.1f, 3.0f + i * 0.7f, -8.0f + (i / 3) * 0.5f});
    go->transform()->SetRotation(Quaternion::Euler(i * 17.0f, i * 31.0f, 0.0f));
    go->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    boxes.push_back(go->AddComponent<Rigidbody>());
  }
  std::vector<float> record;
  // Each step adds 66 floats: 8 for each of three bikes (pose and rear rpm) and 7 for each of six
  // boxes.
  for (int step = 0; step < 150; ++step) {
    for (size_t i = 0; i < bikes.size(); ++i)
      bikes[i].body->SetCenterOfMass({0.0f, 0.2f, 0.1f * std::sin(step * 0.1f + static_cast<float>(i))});
    (test.*steps)(1);
    auto keep = [&](const Transform* t) {
      const Vector3 p = t->position();
      const Quaternion q = t->rotation();
      record.insert(record.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    };
    for (const TwoWheeler& bike : bikes) {
      keep(bike.root->transform());
      record.push_back(bike.rear->rpm());
    }
    for (const Rigidbody* box : boxes) keep(box->transform());
  }
  return record;
}

class DeterminismTest : public PhysicsTest {
 public:
  // Steps is protected, so RunScene, a free function, cannot call it; this public method is what
  // it gets a pointer to.
  void Step(int count) { Steps(count); }
};

TEST_F(DeterminismTest, TwoIdenticalRunsGiveBitIdenticalPoses) {
  // The cast to a PhysicsTest member pointer is valid because the object it is called on really is
  // a DeterminismTest.
  const std::vector<float> first = RunScene(*this, static_cast<void (PhysicsTest::*)(int)>(&DeterminismTest::Step));
  RestartEngine();
  const std::vector<float> second = RunScene(*this, static_cast<void (PhysicsTest::*)(int)>(&DeterminismTest::Step));
  // Must hold before memcmp, which reads first.size() floats from both.
  ASSERT_EQ(first.size(), second.size());
  EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
  // And the scene did move: it is not identical merely by standing still.
  EXPECT_NE(first[0], first[first.size() - 40]);
}

}  // namespace
}  // namespace mtb::test
