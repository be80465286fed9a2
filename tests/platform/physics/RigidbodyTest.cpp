#include <cmath>

#include "platform/physics/PhysicsTestScene.h"

namespace mtb::test {
namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, BoxFallsOntoGroundAndComesToRestOnIt) {
  Ground();
  Rigidbody* box = Box({0.0f, 3.0f, 0.0f});
  Steps(150);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
  EXPECT_LT(box->velocity().magnitude(), 0.01f);
  EXPECT_LT(Quaternion::Angle(box->transform()->rotation(), Quaternion::identity), 0.5f);
}

}  // namespace
}  // namespace mtb::test
