/*
 * Builds races from level data and inspects what comes out: which level files are refused, how
 * gates, bikes and race manager are wired together, and where the grid puts the rivals. The tests
 * go through BuildRace, mostly by way of the Build helper, and read the returned BuiltRace
 * straight away, so they see the scene as built, before a frame has run. Only the last test steps
 * the engine, because it counts the bikes the running race holds.
 */
#include <string>

#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "camera_hud/Timer.h"
#include "content/bike/BikeTemplate.h"
#include "content/race/RaceScene.h"
#include "platform/core/SceneManager.h"
#include "platform/math/LayerMask.h"
#include "platform/physics/BoxCollider.h"
#include "race/AI.h"
#include "race/Checkpoint.h"
#include "race/MTBManager.h"
#include "race/Objective.h"
#include "race/Player.h"
#include "race/Waypoint.h"
#include "support/RaceFixture.h"

namespace mtb {
namespace {

class RaceSceneTest : public test::RaceTest {
 protected:
  // Uses EXPECT because gtest's ASSERT macros need a function returning void. A failed build
  // therefore comes back as an empty optional, and callers check it with ASSERT_TRUE before they
  // dereference it.
  std::optional<BuiltRace> Build(const char* level, RaceOptions options = {}) {
    std::string error;
    auto built = BuildRace(level, options, error);
    EXPECT_TRUE(built) << error;
    return built;
  }
  // `start`'s frame: x across, z along the course.
  static Vector3 InStartFrame(const BuiltRace& r, const BuiltBike& bike) {
    // Going through the start transform makes the result independent of where the course lies and
    // which way it faces: a negative z is behind the line.
    return r.start->InverseTransformPoint(bike.root->transform()->position());
  }
};

// Each case breaks one thing in a level that is otherwise valid, so the message can only come from
// that change. For example, lastIndex 8 is refused because the straight level's indices run from 0
// to 7, while lastIndex 2 is in range but leaves no checkpoint between start and finish.
TEST_F(RaceSceneTest, ABadRaceBlockIsRejectedWithItsFileAndFieldAndBuildsNothing) {
  struct Case {
    const char* what;
    std::function<void(nlohmann::json&)> change;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"no race", [](nlohmann::json& l) { l.erase("race"); }, "test.json: race: missing"},
      {"finish before start", [](nlohmann::json& l) { l["race"]["lastIndex"] = 0; },
       "test.json: race.lastIndex: must come after startingIndex"},
      {"no checkpoint in the race", [](nlohmann::json& l) { l["race"]["lastIndex"] = 2; },
       "test.json: race.lastIndex: no waypoint from startingIndex to lastIndex has a checkpoint"},
      {"finish past the course", [](nlohmann::json& l) { l["race"]["lastIndex"] = 8; },
       "test.json: race.lastIndex: expected a whole number from 0 to 7"},
      {"negative countdown", [](nlohmann::json& l) { l["race"]["countdown"] = -1; },
       "test.json: race.countdown: must be between 0 and 600"},
      {"nameless rival", [](nlohmann::json& l) { l["race"]["opponents"] = {{{"bike", "trail"}}}; },
       "test.json: race.opponents[0].name: missing"},
      {"bike outside the bikes", [](nlohmann::json& l) { l["race"]["opponents"] = {{{"name", "X"}, {"bike", "../trail"}}}; },
       "test.json: race.opponents[0].bike: expected a bike name"},
      {"unknown bike", [](nlohmann::json& l) { l["race"]["opponents"] = {{{"name", "X"}, {"bike", "unicycle"}}}; },
       "unknown bike 'unicycle'"},
      {"flat gates", [](nlohmann::json& l) { l["race"]["gateSize"] = {10, 0, 2}; },
       "test.json: race.gateSize: must be positive"},
      {"no columns", [](nlohmann::json& l) { l["race"]["grid"] = {{"columns", 0}}; },
       "test.json: race.grid.columns: expected a whole number from 1 to 16"},
  };
  // Taken once before all the cases and compared after the last one, so a root object left behind
  // by any refused build shows up in the final count.
  const size_t objectsBefore = SceneManager::GetActiveScene().GetRootGameObjects().size();
  for (const Case& c : cases) {
    // A fresh level for each case, since change edits the JSON in place and the faults would
    // otherwise pile up.
    nlohmann::json level = test::StraightRace{}.Level();
    c.change(level);
    std::string error;
    // Parsing has to succeed even with the broken block: the race settings are judged when the
    // race is built, and that is the step under test.
    auto file = LevelFile::Parse(level, "test.json", error);
    ASSERT_TRUE(file) << error;
    EXPECT_FALSE(BuildRace(*file, {}, error)) << c.what;
    // Looks for the expected words anywhere in the message, so text around them may change without
    // breaking the case.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
  // This limit is broken by the caller's options and not by the level file: one rival more than
  // the maximum, on a level that builds well in the other tests.
  RaceOptions tooMany;
  tooMany.opponents = RaceSettings::kMaxOpponents + 1;
  std::string error;
  EXPECT_FALSE(BuildRace("race-short", tooMany, error));
  EXPECT_NE(error.find("opponents"), std::string::npos) << error;
  EXPECT_EQ(SceneManager::GetActiveScene().GetRootGameObjects().size(), objectsBefore);
}

TEST_F(RaceSceneTest, TheShortRaceHasItsGatesUnderItsWaypointsAndItsRivalsOnTheGrid) {
  auto r = Build("race-short");
  ASSERT_TRUE(r);
  const MTBManager& race = *r->race;
  EXPECT_EQ(race.path.Get(), r->course.path);
  EXPECT_EQ(race.startingIndex, r->settings.startingIndex);
  EXPECT_EQ(race.lastIndex, r->settings.lastIndex);
  // Checkpoints: trigger volumes under the flagged waypoints, out of the default ray casts.
  ASSERT_EQ(r->checkpoints.size(), 2u);
  // The waypoint's id serves as index into the level's waypoint list, which ties each built gate
  // back to the entry in the file that asked for it.
  for (Checkpoint* c : r->checkpoints) {
    const Waypoint* under = c->transform()->parent()->GetComponent<Waypoint>();
    ASSERT_TRUE(under);
    EXPECT_TRUE(r->level.waypoints[static_cast<size_t>(under->id)].checkpoint);
    auto* volume = c->GetComponent<BoxCollider>();
    ASSERT_TRUE(volume);
    EXPECT_TRUE(volume->isTrigger());
    EXPECT_EQ(c->gameObject()->layer(), LayerMask::NameToLayer("Ignore Raycast"));
  }
  ASSERT_TRUE(r->finish);
  EXPECT_EQ(r->finish->transform()->parent(), r->course.waypoints[static_cast<size_t>(race.lastIndex)]->transform());
  EXPECT_TRUE(r->finish->GetComponent<BoxCollider>()->isTrigger());
  // The player at the start line, connected to the race as the level controller would.
  EXPECT_EQ(race.player.Get(), r->player.bike);
  EXPECT_TRUE(r->player.root->CompareTag("Player"));
  EXPECT_EQ(r->tracker->gameManager.Get(), r->race);
  EXPECT_EQ(r->tracker->path.Get(), r->course.path);
  EXPECT_NEAR(Vector3::Distance(r->player.root->transform()->position(), r->start->position()), 0, 1e-3f);
  // Five rivals with their AI, behind the line, apart from each other, off the player's layer.
  ASSERT_EQ(r->opponents.size(), 5u);
  EXPECT_EQ(r->opponentNames, (std::vector<std::string>{"Rosa", "Kai", "Duke", "Ines", "Milo"}));
  for (const BuiltBike& b : r->opponents) {
    EXPECT_TRUE(b.root->GetComponent<AI>());
    EXPECT_EQ(b.root->layer(), OpponentLayer());
    EXPECT_LT(InStartFrame(*r, b).z, -5) << "behind the start line";
    // Compares each rival with all the others; the address check skips the bike itself, whose
    // distance would be 0.
    for (const BuiltBike& other : r->opponents) {
      if (&other != &b) {
        EXPECT_GT(Vector3::Distance(b.root->transform()->position(), other.root->transform()->position()), 2.4f);
      }
    }
  }
  EXPECT_FLOAT_EQ(r->countdown->timeRemaining, 3) << "the level's own countdown";
}

TEST_F(RaceSceneTest, MoreRivalsFillMoreGridSlotsWithCopiesOfTheLevelsRiders) {
  RaceOptions options;
  options.opponents = 30;
  options.countdownSeconds = 1.5f;
  auto r = Build("race-short", options);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->opponents.size(), 30u);
  // The level names five riders and the list repeats in order. Index 5 is the first rider again,
  // in the second round, hence "Rosa 2"; index 29 is 5 * 5 + 4, the fifth rider in the sixth
  // round, hence "Milo 6".
  EXPECT_EQ(r->opponentNames[5], "Rosa 2");
  EXPECT_EQ(r->opponentNames[29], "Milo 6");
  EXPECT_FLOAT_EQ(r->opponents[5].bike->LegsPower, r->opponents[0].bike->LegsPower) << "the same rider's bike";
  // Two different riders must differ in power, otherwise the equality above would hold even if all
  // rivals shared one bike.
  EXPECT_NE(r->opponents[2].bike->LegsPower, r->opponents[0].bike->LegsPower);
  // Rows further back have a more negative z, so the minimum over the rivals is the last row.
  float lastRow = 0;
  for (const BuiltBike& b : r->opponents) lastRow = std::min(lastRow, InStartFrame(*r, b).z);
  EXPECT_LT(lastRow, -60) << "fifteen rows of two";
  // The option wins over the level's own three seconds.
  EXPECT_FLOAT_EQ(r->countdown->timeRemaining, 1.5f);
}

TEST_F(RaceSceneTest, ALevelControllerCanBuildTheRaceUnderItsLevelWithoutAPlayer) {
  GameObject* level = GameObject::Create("Level 1");
  RaceOptions options;
  options.player = false;
  options.camera = false;
  options.hud = false;
  options.screens = false;
  options.parent = level->transform();
  auto r = Build("race-short", options);
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->player.root);
  // With a parent given, nothing may be created at the top of the scene: the parent has to remain
  // the only root.
  for (GameObject* root : SceneManager::GetActiveScene().GetRootGameObjects())
    EXPECT_EQ(root, level) << root->name() << " is outside the level";
  EXPECT_TRUE(r->countdown) << "the race is still released by its countdown";
  // The level's own rider joins as the level controller does it.
  std::string error;
  // Declared outside the block because the checks after it still need the bike.
  BuiltBike rider;
  {
    // The batch ends with this block, so the rider is built, placed on the start line and
    // connected to the race before the first frame runs.
    BuildBatch batch;
    rider = BuildBike(*BikeTuning::Load("trail", error), BikeRole::Player, "rigid_bike");
    rider.root->transform()->SetPositionAndRotation(r->start->position(), r->start->rotation());
    ConnectPlayer(*r->race, *rider.bike, AddTracker(rider, nullptr));
  }
  Seconds(0.5f);
  EXPECT_EQ(r->race->player.Get(), rider.bike);
  // Five rivals and the rider who joined afterwards. Half a second is well inside the three-second
  // countdown, so this is the field before the start.
  EXPECT_EQ(r->race->bikesInRace.size(), 6u);
}

}  // namespace
}  // namespace mtb
