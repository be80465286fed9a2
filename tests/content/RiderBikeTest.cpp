#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "content/kit/RiderBike.h"
#include "content/race/RaceRun.h"
#include "content/race/RaceScene.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class RiderBikeTest : public test::EngineTest {
 protected:
  // Metres the rider's bike covers on the autopilot in 25 s of race-short, alone.
  float MetresIn25Seconds(int speed, int acceleration, int handling) {
    // Each ride in an engine of its own.
    TearDown();
    SetUp();
    std::string error;
    const std::optional<BikeTuning> trail = BikeTuning::Load("trail", error);
    EXPECT_TRUE(trail) << error;
    RiderRoster roster;
    roster.attributeNames = {"Speed", "Acceleration", "Handling"};
    RiderEntry rider;
    rider.attributes = {speed, acceleration, handling};
    RaceOptions options;
    options.opponents = 0;
    options.countdownSeconds = 0;
    options.driverControls = false;
    options.playerTuning = RiderBike(*trail, roster, rider);
    std::optional<BuiltRace> race = BuildRace("race-short", options, error);
    EXPECT_TRUE(race) << error;
    if (!race) return 0;
    DriveByAutopilot(*race);
    Seconds(25);
    return race->player.bike->distanceTraveled;
  }
};

// The bars players see in player selection are what the bike rides like: weak bars ride slower.
// Above the template's own values the trail bike gains little (its tyres and top speed limit it
// first), so strong bars are only required not to ride slower.
TEST_F(RiderBikeTest, WeakerRidersCoverLessGround) {
  const float even = MetresIn25Seconds(50, 50, 50);
  EXPECT_LT(MetresIn25Seconds(0, 50, 50) + 10, even) << "less speed";
  EXPECT_LT(MetresIn25Seconds(50, 0, 50) + 10, even) << "less acceleration";
  EXPECT_GT(MetresIn25Seconds(100, 100, 50), even - 2);
}

TEST(RiderBikeMapping, AnEvenRiderRidesTheTemplateAndTheBarsScaleItsValues) {
  BikeTuning bike;
  RiderRoster roster;
  roster.attributeNames = {"Speed", "Acceleration", "Handling"};
  RiderEntry rider;
  rider.attributes = {50, 50, 50};
  const BikeTuning even = RiderBike(bike, roster, rider);
  EXPECT_FLOAT_EQ(even.airRes, bike.airRes);
  EXPECT_FLOAT_EQ(even.LegsPower, bike.LegsPower);
  EXPECT_FLOAT_EQ(even.sidewaysFriction.stiffness, bike.sidewaysFriction.stiffness);
  rider.attributes = {100, 0, 100};
  const BikeTuning bold = RiderBike(bike, roster, rider);
  EXPECT_LT(bold.airRes, bike.airRes) << "more speed, less drag";
  EXPECT_LT(bold.LegsPower, bike.LegsPower);
  EXPECT_GT(bold.sidewaysFriction.stiffness, bike.sidewaysFriction.stiffness);
  roster.attributeNames = {"Style"};  // a roster without the three bars leaves the bike alone
  rider.attributes = {100};
  EXPECT_FLOAT_EQ(RiderBike(bike, roster, rider).LegsPower, bike.LegsPower);
}

}  // namespace
}  // namespace mtb
