/*
 * Checks that layer numbers 0 to 31 and their names map onto each other, and that names turn into
 * bit masks. The tests share one static name table, so those that rename layers rely on the
 * fixture's reset to keep their changes out of the next test. A failed lookup is reported by
 * value: an empty name, or -1 for the number.
 */
#include "platform/math/LayerMask.h"

#include <gtest/gtest.h>

namespace mtb {
namespace {

// The name table is process-wide: every test starts from and leaves the built-in names.
class LayerMaskTest : public ::testing::Test {
 protected:
  void SetUp() override { LayerMask::ResetLayerNames(); }
  void TearDown() override { LayerMask::ResetLayerNames(); }
};

TEST_F(LayerMaskTest, BuiltInNames) {
  struct Case {
    int layer;
    const char* name;
  };
  const Case cases[] = {{0, "Default"}, {1, "TransparentFX"}, {2, "Ignore Raycast"}, {3, ""},
                        {4, "Water"},   {5, "UI"},            {8, "Player"},         {31, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
    // An unnamed layer is checked one way only, since looking up the empty name gives -1, not 3 or
    // 31.
    if (c.name[0] != '\0') {
      EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer);
    }
  }
  EXPECT_EQ(LayerMask::NameToLayer("Bike"), -1);
  EXPECT_EQ(LayerMask::NameToLayer(""), -1);
  EXPECT_EQ(LayerMask::NameToLayer("player"), -1);  // names are case-sensitive
}

TEST_F(LayerMaskTest, OutOfRangeLayersAreIgnored) {
  EXPECT_EQ(LayerMask::LayerToName(-1), "");
  EXPECT_EQ(LayerMask::LayerToName(32), "");
  LayerMask::SetLayerName(32, "Nowhere");
  LayerMask::SetLayerName(-5, "Nowhere");
  EXPECT_EQ(LayerMask::NameToLayer("Nowhere"), -1);
}

TEST_F(LayerMaskTest, GetMaskSetsTheBitOfEachNamedLayer) {
  EXPECT_EQ(LayerMask::GetMask({"Default", "Player"}), (1 << 0) | (1 << 8));
  EXPECT_EQ(LayerMask::GetMask({"Water", "Unknown"}), 1 << 4);
  EXPECT_EQ(LayerMask::GetMask({}), 0);

  LayerMask::SetLayerName(9, "Bike");
  LayerMask::SetLayerName(31, "Last");
  EXPECT_EQ(LayerMask::NameToLayer("Bike"), 9);
  // Layer 31 is the sign bit of an int, so the expected mask is built unsigned and cast last.
  EXPECT_EQ(LayerMask::GetMask({"Bike", "Last"}), static_cast<int>((1u << 9) | (1u << 31)));
  // An empty name frees layer 9; GetMask then skips "Bike" as unknown.
  LayerMask::SetLayerName(9, "");
  EXPECT_EQ(LayerMask::GetMask({"Bike"}), 0);
}

TEST_F(LayerMaskTest, ConvertsToAndFromInt) {
  LayerMask mask = LayerMask::GetMask({"Player"});
  EXPECT_EQ(mask.value, 256);
  const int bits = mask | (1 << 2);
  EXPECT_EQ(bits, 260);
  mask = bits;
  // 260 is 256 + 4, so masking with layer 2 leaves 4.
  EXPECT_TRUE((mask & (1 << LayerMask::NameToLayer("Ignore Raycast"))) != 0);
  EXPECT_EQ(LayerMask().value, 0);
}

}  // namespace
}  // namespace mtb
