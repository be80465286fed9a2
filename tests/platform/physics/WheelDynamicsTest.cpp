/*
 * Checks the numbers behind a wheel: grip against slip, how a body's mass is divided among its
 * wheels, and the force of one suspension. The curve and suspension checks work on plain values,
 * while the mass shares run through a table of wheel layouts. The last check feeds the force back
 * into a small simulation, because a stiff spring can look right for one step and still diverge
 * over many.
 */
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "platform/physics/WheelDynamics.h"
#include "platform/physics/WheelFrictionCurve.h"

namespace mtb::test {
namespace {

TEST(WheelFrictionCurveTest, RisesToTheExtremumFallsToTheAsymptoteAndScalesWithStiffness) {
  WheelFrictionCurve curve{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
  EXPECT_EQ(curve.Evaluate(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.4f), 1.0f);
  // Slip 0.6 is halfway between the peak at 0.4 and the tail at 0.8, so the result is halfway
  // between 1.0 and 0.5.
  EXPECT_FLOAT_EQ(curve.Evaluate(0.6f), 0.75f);
  EXPECT_FLOAT_EQ(curve.Evaluate(0.8f), 0.5f);
  EXPECT_FLOAT_EQ(curve.Evaluate(5.0f), 0.5f);
  EXPECT_FLOAT_EQ(curve.Evaluate(-0.4f), 1.0f);  // the sign of the slip does not matter
  float previous = 0.0f;
  for (float s = 0.02f; s <= 0.4f; s += 0.02f) {  // steep at first, flat at the extremum
    EXPECT_GT(curve.Evaluate(s), previous);
    previous = curve.Evaluate(s);
  }
  // A straight line to the peak would give 0.25 here, so passing 0.4 proves the early rise is
  // steeper.
  EXPECT_GT(curve.Evaluate(0.1f), 0.4f);
  EXPECT_NEAR(curve.Evaluate(0.39f), 1.0f, 1e-3f);
  EXPECT_NEAR(curve.Evaluate(0.41f), 1.0f, 1e-3f);
  curve.stiffness = 0.25f;
  EXPECT_FLOAT_EQ(curve.Evaluate(0.4f), 0.25f);
  curve.stiffness = 0.0f;
  EXPECT_EQ(curve.Evaluate(0.4f), 0.0f);
}

struct ShareCase {
  const char* name;
  std::vector<Vector3> positions;  // from the centre of mass
  std::vector<float> expected;     // of a 100 kg body
};

class SprungMassTest : public ::testing::TestWithParam<ShareCase> {};

TEST_P(SprungMassTest, SharesCarryTheBodyAndBalanceAboutItsCentre) {
  const ShareCase& c = GetParam();
  std::vector<float> shares(c.positions.size());
  wheel::SprungMasses(100.0f, c.positions, shares);
  for (size_t i = 0; i < shares.size(); ++i) EXPECT_NEAR(shares[i], c.expected[i], 0.01f) << c.name << " " << i;
  EXPECT_NEAR(std::accumulate(shares.begin(), shares.end(), 0.0f), 100.0f, 1e-3f);
}

// Balance means mass times offset cancels: with the weight forward, 70 x 0.3 equals 30 x 0.7. With
// both wheels behind the centre no split without a negative share balances, so the nearer wheel
// takes all 100. Test names use the index because GoogleTest does not accept the spaces and commas
// in the case names.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SprungMassTest,
    ::testing::Values(ShareCase{"one", {{0, 0, 1}}, {100}},
                      ShareCase{"bike centred", {{0, -0.5f, 0.5f}, {0, -0.5f, -0.5f}}, {50, 50}},
                      ShareCase{"bike, weight forward", {{0, 0, 0.3f}, {0, 0, -0.7f}}, {70, 30}},
                      ShareCase{"bike, weight ahead of the front wheel", {{0, 0, -0.2f}, {0, 0, -1.2f}}, {100, 0}},
                      ShareCase{"car", {{-1, 0, 1.5f}, {1, 0, 1.5f}, {-1, 0, -1.5f}, {1, 0, -1.5f}}, {25, 25, 25, 25}},
                      ShareCase{"car, weight left and forward",
                                {{-0.8f, 0, 1.2f}, {1.2f, 0, 1.2f}, {-0.8f, 0, -1.8f}, {1.2f, 0, -1.8f}},
                                {35, 25, 25, 15}},  // the most even of the balanced splits
                      ShareCase{"trike", {{0, 0, 1}, {-1, 0, -1}, {1, 0, -1}}, {50, 25, 25}}),
    [](const ::testing::TestParamInfo<ShareCase>& info) { return "Layout" + std::to_string(info.index); });

TEST(SuspensionForceTest, CarriesTheSprungWeightAtRestAndStaysStableWhenStiff) {
  wheel::Suspension s;
  s.spring = {30000.0f, 3000.0f, 0.5f};
  s.travel = 0.2f;
  // Half of the 0.2 travel, matching the 0.5 in the spring settings, is the point where the force
  // equals the weight.
  s.compression = 0.1f;
  s.sprungMass = 45.0f;
  s.effectiveMass = 45.0f;
  EXPECT_NEAR(wheel::SuspensionForce(s, 0.02f), 45.0f * 9.81f, 1e-3f);
  s.compression = 0.15f;
  EXPECT_GT(wheel::SuspensionForce(s, 0.02f), 45.0f * 9.81f);
  s.compression = 0.0f;  // fully extended: the spring pulls less than the weight, never negative
  EXPECT_GE(wheel::SuspensionForce(s, 0.02f), 0.0f);
  // A mass on a very stiff spring, stepped with the force: it settles instead of blowing up.
  s.spring = {2.0e6f, 0.0f, 0.5f};
  // Stiffness times step squared over mass is 2.0e6 x 0.0004 / 45, about 17.8, and a plain
  // undamped spring stepped this way diverges above 4. The force therefore has to take the step
  // length into account.
  float x = 0.0f, v = 0.0f;
  for (int i = 0; i < 500; ++i) {
    s.compression = x;
    s.compressionRate = v;
    const float a = 9.81f - wheel::SuspensionForce(s, 0.02f) / 45.0f;
    v += a * 0.02f;
    x += v * 0.02f;
  }
  EXPECT_NEAR(x, 0.1f, 1e-3f);
  EXPECT_LT(std::fabs(v), 0.01f);
}

}  // namespace
}  // namespace mtb::test
