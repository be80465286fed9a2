/*
 * Checks key edges, the smoothed keyboard axis, keys scheduled in game time, and the names of key
 * codes. The engine tests queue key changes on a scripted input and step a frame before reading,
 * since a press shows up in Input when a frame runs.
 */
#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCode.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

using InputTest = test::EngineTest;

TEST_F(InputTest, KeyEdgesLastOneFrame) {
  input().Press(KeyCode::C);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
  EXPECT_TRUE(Input::GetKey(KeyCode::C));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::C));
  EXPECT_TRUE(Input::GetKey(KeyCode::C));
  input().Release(KeyCode::C);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::C));
  EXPECT_FALSE(Input::GetKey(KeyCode::C));

  // Press and release come from one call, yet the key must still show as down for a frame.
  input().Tap(KeyCode::Space);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  Frames(1);
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
}

TEST_F(InputTest, AxisRampsSnapsOnReversalAndFallsBack) {
  input().Press(KeyCode::RightArrow);
  Frames(10, 0.02f);  // 3 per second for 0.2 s
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.6f, 1e-4);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  Frames(20, 0.02f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  input().Release(KeyCode::RightArrow);
  input().Press(KeyCode::A);
  Frames(1, 0.02f);  // snaps to 0 then moves towards -1
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.06f, 1e-4);
  input().Release(KeyCode::A);
  // The axis was at -0.06, so one frame's fall reaches 0 and must stop there without overshooting.
  Frames(1, 0.02f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(Input::GetAxis("NoSuchAxis"), 0);
}

TEST_F(InputTest, ScheduledKeysFollowGameTime) {
  // Pressed at 0.1 s and held for 0.2 s: with frames of 0.02 s it goes down on frame 5, is still
  // held on frame 14 and comes up on frame 15.
  input().Schedule(0.1, KeyCode::W, 0.2);
  Frames(4, 0.02f);
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  Frames(1, 0.02f);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  Frames(9, 0.02f);
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  Frames(1, 0.02f);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
}

TEST(KeyCodeTest, NamesRoundTrip) {
  for (const char* name : {"a", "z", "2", "space", "up", "rightshift", "/", "f1", "f12", "escape"}) {
    auto key = KeyCodeFromName(name);
    ASSERT_TRUE(key) << name;
    EXPECT_EQ(KeyCodeName(*key), name);
  }
  // A second accepted spelling, which the round trip above does not cover.
  EXPECT_EQ(KeyCodeFromName("Alpha2"), KeyCode::Alpha2);
  EXPECT_FALSE(KeyCodeFromName("f13"));
  EXPECT_FALSE(KeyCodeFromName("banana"));
}

}  // namespace
}  // namespace mtb
