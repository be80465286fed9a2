/*
 * The front-wheel drive, waypoint following and braking of AIBike are checked on the only opponent
 * of a straight race. The fixture builds the race, turns off that bike's usual AI and attaches
 * AIBike with the course's path. Each test then changes the bike's place or the driver's flags,
 * runs physics steps and reads the wheels, the target index or the material.
 */
#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "race/AI.h"
#include "race/AIBike.h"
#include "race/Waypoint.h"
#include "support/RaceFixture.h"

namespace mtb {
namespace {

// A computer bike driven by AIBike instead of its AI, on a straight course whose countdown runs.
class AIBikeTest : public test::RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    test::StraightRace course;
    course.opponents = 1;
    course.countdown = 5;
    Race(course);
    ASSERT_TRUE(race);
    // The batch lives until SetUp returns, so adding the driver and giving it its path both fall
    // inside it.
    BuildBatch batch;
    const BuiltBike& b = race->opponents[0];
    b.root->GetComponent<AI>()->SetEnabled(false);
    driver = b.root->AddComponent<AIBike>();
    driver->path = race->course.path;
  }
  const BuiltBike& bike() const { return race->opponents[0]; }
  Vector3 At(size_t waypoint) const { return race->course.waypoints[waypoint]->transform()->position(); }

  AIBike* driver = nullptr;
};

TEST_F(AIBikeTest, ItPushesTheFrontWheelBeforeTheRaceIsReleased) {
  Steps(2);
  EXPECT_FLOAT_EQ(bike().bike->coll_frontWheel->motorTorque(), 80);
  EXPECT_FLOAT_EQ(bike().bike->coll_rearWheel->brakeTorque(), 0);
  EXPECT_EQ(driver->wheelF.Get(), bike().bike->coll_frontWheel.Get()) << "found on the bike at start";
}

TEST_F(AIBikeTest, ItDrivesTheWholeCourseAsALoop) {
  Steps(1);
  const size_t n = race->course.waypoints.size();
  for (size_t k = 0; k < n; ++k) {
    // From the second pass on, this also proves that the previous placement advanced the target by
    // exactly one.
    ASSERT_EQ(driver->targetNode(), static_cast<int>(k));
    // The offset is about 1.51 m long (0.2 up, 1.5 back), inside the 2 m reach but short of the
    // waypoint.
    Place(bike(), At(k) + Vector3(0, 0.2f, -1.5f));  // within 2 m
    Steps(1);
  }
  EXPECT_EQ(driver->targetNode(), 0) << "after the last waypoint, back to the first, whatever the race uses";
}

TEST_F(AIBikeTest, BrakingHoldsTheRearWheelCutsTheDriveAndShowsTheBrakeTexture) {
  auto* renderer = bike().root->AddComponent<MeshRenderer>();
  renderer->SetSharedMaterial(Material::Create("Paint"));
  // Two separate textures, because the checks below compare pointers to tell which one is shown.
  auto* normal = Texture2D::Create(2, 2);
  auto* braking = Texture2D::Create(2, 2);
  driver->carRenderer = renderer;
  driver->textureNormal = normal;
  driver->textureBraking = braking;
  driver->isBraking = true;
  Steps(3);
  EXPECT_FLOAT_EQ(bike().bike->coll_frontWheel->motorTorque(), 0);
  EXPECT_FLOAT_EQ(bike().bike->coll_rearWheel->brakeTorque(), 150);
  EXPECT_EQ(renderer->sharedMaterial()->mainTexture(), braking);
  // Releasing the brake must restore both the drive and the normal texture within a single step.
  driver->isBraking = false;
  Steps(1);
  EXPECT_FLOAT_EQ(bike().bike->coll_frontWheel->motorTorque(), 80);
  EXPECT_EQ(renderer->sharedMaterial()->mainTexture(), normal);
}

}  // namespace
}  // namespace mtb
