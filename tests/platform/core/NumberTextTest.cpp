#include "platform/core/NumberText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

namespace mtb {
namespace {

TEST(NumberText, ParsesThePlainNotationAndRefusesEverythingElse) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"12", 12.0},       {"-0.5", -0.5},   {".5", 0.5},      {"5.", 5.0},          {"1e-3", 0.001},
      {"2.5E+2", 250.0},  {"0", 0.0},       {"", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt},
      {" 1", std::nullopt}, {"1 ", std::nullopt}, {"+1", std::nullopt}, {"0x10", std::nullopt},
      {"1e", std::nullopt}, {"1e+", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
      {"1e999", std::nullopt}, {"1,5", std::nullopt}, {"--1", std::nullopt}, {"1.2.3", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(NumberText::ParseDouble(c.text), c.value) << '"' << c.text << '"';
}

TEST(NumberText, FloatParsingRefusesWhatOverflowsAFloat) {
  EXPECT_EQ(NumberText::ParseFloat("0.25"), 0.25f);
  EXPECT_EQ(NumberText::ParseFloat("3.4028235e38"), std::numeric_limits<float>::max());
  EXPECT_EQ(NumberText::ParseFloat("1e39"), std::nullopt);
  EXPECT_EQ(NumberText::ParseFloat("-1e39"), std::nullopt);
}

TEST(NumberText, ShortestTextsOfKnownValues) {
  EXPECT_EQ(NumberText::Shortest(0.1f), "0.1");
  EXPECT_EQ(NumberText::Shortest(-12.5f), "-12.5");
  EXPECT_EQ(NumberText::Shortest(0.8f), "0.8");
  EXPECT_EQ(NumberText::Shortest(0.1), "0.1");
  EXPECT_EQ(NumberText::Shortest(1.0 / 3.0), "0.3333333333333333");
  EXPECT_EQ(NumberText::Shortest(std::numeric_limits<float>::infinity()), "inf");
}

// The save file wrote floats through the standard library's shortest form before this helper
// existed: for any float, ours must read back as the same float and carry the same shortest
// digits (as the standard library's scientific form has them), so a save written by the browser
// build and one written natively hold the same values.
TEST(NumberText, ShortestFloatsAgreeWithTheStandardLibrarysAndReadBackExactly) {
  std::mt19937 random(7);
  for (int i = 0; i < 200000; ++i) {
    const uint32_t bits = random();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) continue;
    const std::string ours = NumberText::Shortest(value);
    char standard[32];
    *std::to_chars(standard, standard + sizeof standard, value, std::chars_format::scientific).ptr = '\0';
    ASSERT_EQ(NumberText::ParseFloat(ours), value) << ours;
    ASSERT_EQ(NumberText::ParseDouble(ours), NumberText::ParseDouble(standard)) << ours << " vs " << standard;
  }
}

}  // namespace
}  // namespace mtb
