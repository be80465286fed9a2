#include <gtest/gtest.h>

#include <algorithm>

#include "bike/bicycle_code.h"
#include "bike/keyboardControls.h"
#include "bike/pedalControls.h"
#include "platform/input/ScriptedInput.h"
#include "support/RaceFixture.h"

namespace mtb {
namespace {

// The stunt keys in a race with computer riders beside the player.
class StuntTest : public test::RaceTest {
 protected:
  void SetUp() override {
    RaceTest::SetUp();
    test::StraightRace course;
    course.opponents = 3;
    Race(course);
    race->controls.keyboard->SetEnabled(true);
    // The player stands well beside the rivals' line, so no rival runs into the hopping bike.
    Place(race->player, race->player.root->transform()->position() + Vector3(15, 0, 0));
    Steps(100);  // everyone settled on the flat, the rivals riding off
  }
  bicycle_code& player() { return *race->player.bike; }
};

TEST_F(StuntTest, StuntKeysMoveThePlayersBikeOnly) {
  std::vector<float> rivalsStart;
  for (const BuiltBike& rival : race->opponents) rivalsStart.push_back(rival.root->transform()->position().y);
  const float playerStart = player().transform()->position().y;
  input().Tap(KeyCode::Space);
  float playerTop = playerStart, rivalsRise = 0;
  for (int step = 0; step < 50; ++step) {
    Steps(1);
    playerTop = std::max(playerTop, player().transform()->position().y);
    for (size_t i = 0; i < race->opponents.size(); ++i)
      rivalsRise = std::max(rivalsRise, race->opponents[i].root->transform()->position().y - rivalsStart[i]);
  }
  EXPECT_GT(playerTop - playerStart, 0.15f) << "the player's bike hops";
  EXPECT_LT(rivalsRise, 0.05f) << "no rival hops with it";
  for (const BuiltBike& rival : race->opponents) EXPECT_EQ(rival.bike->crashCount(), 0);
}

TEST_F(StuntTest, ThePlayersStuntDoesNotHoldOffARivalsCrash) {
  input().Tap(KeyCode::N);
  Steps(2);
  ASSERT_TRUE(race->player.pedals->stuntIsOn);
  const BuiltBike& rival = race->opponents.front();
  EXPECT_FALSE(rival.pedals->stuntIsOn) << "a rival never reads the keyboard";
  rival.root->transform()->SetRotation(Quaternion::Euler(0, 0, 90));
  Steps(1);
  EXPECT_TRUE(rival.bike->crashed) << "a rival on its side crashes while the player flips";
  EXPECT_FALSE(player().crashed);
}

}  // namespace
}  // namespace mtb
