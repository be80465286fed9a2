/*
 * Feeds made-up gamepad events into the input system and reads them back through Input after a
 * frame. Button edges last one frame, while held buttons and axis values stay until an event
 * changes them or the pad goes.
 */
#include <gtest/gtest.h>

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class GamepadInputTest : public test::EngineTest {
 protected:
  // The button comes last, so button events pass a filler axis and value before it.
  void Send(InputEvent::Kind kind, GamepadAxis axis = GamepadAxis::LeftX, float value = 0,
            GamepadButton button = GamepadButton::A) {
    InputEvent e;
    e.kind = kind;
    e.axis = axis;
    e.value = value;
    e.button = button;
    engine().System<InputSystem>().Inject(e);
  }
};

TEST_F(GamepadInputTest, SticksPassTheDeadZoneAndReachFullAtOnceWithoutTheKeyRamp) {
  Send(InputEvent::Kind::GamepadConnected);
  Frames(1);
  ASSERT_TRUE(Input::gamepadConnected());
  struct Case {
    float raw, read;
  };
  // The values fit a dead zone of 0.15 with the rest stretched to full range: (0.575 - 0.15) /
  // 0.85 = 0.5. Raw 1.4 is clamped to 1.
  for (const Case& c : {Case{0.1f, 0}, Case{-0.15f, 0}, Case{0.575f, 0.5f}, Case{-1, -1}, Case{1, 1}, Case{1.4f, 1}}) {
    Send(InputEvent::Kind::GamepadAxisMoved, GamepadAxis::LeftX, c.raw);
    Frames(1);
    EXPECT_NEAR(Input::GetGamepadAxis(GamepadAxis::LeftX), c.read, 1e-5f) << c.raw;
  }
}

TEST_F(GamepadInputTest, UnpluggingTheLastPadLetsGoOfEverything) {
  Send(InputEvent::Kind::GamepadConnected);
  Send(InputEvent::Kind::GamepadAxisMoved, GamepadAxis::RightTrigger, 1);
  Send(InputEvent::Kind::GamepadButtonDown, GamepadAxis::LeftX, 0, GamepadButton::Start);
  Frames(1);
  EXPECT_TRUE(Input::GetGamepadButtonDown(GamepadButton::Start));
  Frames(1);
  EXPECT_FALSE(Input::GetGamepadButtonDown(GamepadButton::Start));
  EXPECT_TRUE(Input::GetGamepadButton(GamepadButton::Start));
  // No release or axis event is sent; the disconnect alone must clear both.
  Send(InputEvent::Kind::GamepadDisconnected);
  Frames(1);
  EXPECT_FALSE(Input::gamepadConnected());
  EXPECT_EQ(Input::GetGamepadAxis(GamepadAxis::RightTrigger), 0.0f);
  EXPECT_FALSE(Input::GetGamepadButton(GamepadButton::Start));
}

}  // namespace
}  // namespace mtb
