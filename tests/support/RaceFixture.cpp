/*
 * Builds the level of a straight test race as JSON and turns it into a running race. Race passes
 * that JSON, or a level of the test's own, through the same parser and builder, then switches off
 * the player's input drivers.
 */
#include "support/RaceFixture.h"

#include "bike/MobileInputController.h"
#include "bike/keyboardControls.h"
#include "content/RegisterContent.h"
#include "platform/physics/Rigidbody.h"

namespace mtb::test {

nlohmann::json StraightRace::Level() const {
  nlohmann::json points = nlohmann::json::array();
  for (int i = 0; i < waypoints; ++i) {
    // With the defaults, waypoint 3 lies at {0, 60} and is the one marked as a checkpoint.
    nlohmann::json point = {{"position", {0, 20 * i}}};
    for (int c : checkpoints)
      if (c == i) point["checkpoint"] = true;
    points.push_back(point);
  }
  nlohmann::json riders = nlohmann::json::array();
  for (int k = 0; k < opponents; ++k) riders.push_back({{"name", "Rival " + std::to_string(k + 1)}});
  return {{"name", "straight"},
          {"terrain", {{"kind", "plane"}, {"size", {200, 600}}, {"centre", {0, 100}}}},
          {"start", {{"position", {0, 0}}, {"yaw", 0}}},
          {"waypoints", points},
          {"race",
           {{"startingIndex", startingIndex}, {"lastIndex", lastIndex}, {"countdown", countdown},
            {"opponents", riders}}}};
}

void RaceTest::Race(const StraightRace& course, RaceOptions options) { Race(course.Level(), options); }

void RaceTest::Race(const nlohmann::json& level, RaceOptions options) {
  RegisterAllContent();
  std::string error;
  auto file = LevelFile::Parse(level, "test.json", error);
  // A failed ASSERT leaves only this method; the calling test carries on and must check `race`
  // itself.
  ASSERT_TRUE(file) << error;
  race = BuildRace(std::move(*file), options, error);
  ASSERT_TRUE(race) << error;
  if (race->controls.touch) race->controls.touch->SetEnabled(false);
  if (race->controls.keyboard) race->controls.keyboard->SetEnabled(false);
}

void RaceTest::Place(const BuiltBike& bike, const Vector3& position) {
  bike.root->transform()->SetPositionAndRotation(position, Quaternion::identity);
  // Both velocities are cleared so that no earlier motion carries over into the new place.
  bike.body->SetVelocity(Vector3::zero);
  bike.body->SetAngularVelocity(Vector3::zero);
}

}  // namespace mtb::test
