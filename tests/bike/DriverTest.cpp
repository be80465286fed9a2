/*
 * Checks how rider input reaches the bike through the shared control record that hub() returns.
 * The touch and keyboard drivers write pedal, steering, weight shift and reverse requests into
 * that record, and the bike and its pedals act on it. A typical test enables one driver, presses a
 * button or key, runs some frames and then reads the record or the bike. Both drivers write the
 * same fields, so a test of one switches the other off first. The last tests look past the record,
 * at the bike's reverse state, the back flip flag and the pedals' stored energy.
 */
#include <gtest/gtest.h>

#include "bike/MobileInputController.h"
#include "bike/PlatefromController.h"
#include "bike/TouchController.h"
#include "bike/controlHub.h"
#include "bike/keyboardControls.h"
#include "bike/bicycle_code.h"
#include "bike/pedalControls.h"
#include "platform/core/Application.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/MTBManager.h"
#include "support/RideFixture.h"

namespace mtb {
namespace {

class DriverTest : public test::RideTest {
 protected:
  void SetUp() override {
    RideTest::SetUp();
    Ride("flat");
  }
  MobileInputController& touch() { return *scene.controls.touch; }
  void UseTouch() {
    scene.controls.touch->SetEnabled(true);
    scene.controls.keyboard->SetEnabled(false);
  }
  void UseKeyboard() {
    scene.controls.touch->SetEnabled(false);
    scene.controls.keyboard->SetEnabled(true);
  }
};

TEST_F(DriverTest, PedalButtonRampsToTheTouchCeilingAndKeepsTheWeightShift) {
  UseTouch();
  EventSystem::PointerDown(touch().Race->gameObject());
  // The pedal ramps at 1 per second, so half a second gives 0.5. The tolerance of 0.02 is a little
  // more than one frame's step of 1/60.
  Seconds(0.5f);
  EXPECT_NEAR(hub().Vertical, 0.5f, 0.02f);
  Seconds(1.5f);
  EXPECT_FLOAT_EQ(hub().Vertical, MobileInputController::kFullPedal);
  EventSystem::PointerUp(touch().Race->gameObject());
  Frames(1);
  EXPECT_EQ(hub().Vertical, 0);
  // Letting go clears the pedal on the next frame but leaves the weight shift at its last value,
  // so the two fields must not be reset together.
  EXPECT_FLOAT_EQ(hub().VerticalMassShift, MobileInputController::kFullPedal);
}

TEST_F(DriverTest, SteeringButtonsRampSnapAndLeftWins) {
  UseTouch();
  EventSystem::PointerDown(touch().SteerRight->gameObject());
  Frames(6);  // 0.1 s at 3 per second
  EXPECT_NEAR(hub().Horizontal, 0.3f, 1e-3f);
  EventSystem::PointerDown(touch().SteerLeft->gameObject());
  Frames(1);
  EXPECT_EQ(hub().Horizontal, 0) << "a press to the other side snaps to 0 first";
  // From the snapped 0, one frame to the left at 3 per second is 3/60 = 0.05.
  Frames(1);
  EXPECT_NEAR(hub().Horizontal, -0.05f, 1e-3f) << "left wins while both are held";
  EventSystem::PointerUp(touch().SteerLeft->gameObject());
  EventSystem::PointerUp(touch().SteerRight->gameObject());
  Frames(1);
  EXPECT_EQ(hub().Horizontal, 0);
}

TEST_F(DriverTest, APedalHeldByTwoFingersStaysHeldUntilBothLift) {
  UseTouch();
  GameObject* pedal = touch().Race->gameObject();
  const auto corners = pedal->GetComponent<RectTransform>()->GetWorldCorners();
  const Canvas* canvas = Canvas::Of(pedal);
  const Vector2 centre = (canvas->WorldToScreen(corners[0]) + canvas->WorldToScreen(corners[2])) * 0.5f;
  // The presses go in as raw pointers with ids 1 and 2, so the route from screen position to
  // button is covered too. The 4 pixel offset keeps both on the pedal.
  input().PointerDown(centre, 1);
  input().PointerDown(centre + Vector2{4, 4}, 2);
  Frames(30);
  input().PointerUp(centre, 1);
  // With these frames the pedal has been down for a full second, enough to reach the ceiling. Had
  // the first lift released it, the value here would be 0.
  Frames(30);
  EXPECT_FLOAT_EQ(hub().Vertical, MobileInputController::kFullPedal) << "the second finger still holds it";
  input().PointerUp(centre + Vector2{4, 4}, 2);
  Frames(1);
  EXPECT_EQ(hub().Vertical, 0);
}

TEST_F(DriverTest, DriversAreInertDuringTheCountdown) {
  UseTouch();
  scene.race->startGame = false;
  const std::string clock = touch().timeText->text();
  EventSystem::PointerDown(touch().Race->gameObject());
  Frames(30);
  EXPECT_EQ(hub().Vertical, 0);
  EXPECT_EQ(touch().timeText->text(), clock) << "the clock label waits too";
}

TEST_F(DriverTest, KeyboardMapsKeysToTheRecord) {
  UseKeyboard();
  input().Press(KeyCode::UpArrow);
  Seconds(1);
  EXPECT_NEAR(hub().Vertical, 0.8993f, 1e-4f);
  input().Press(KeyCode::Alpha2);
  Frames(1);
  EXPECT_EQ(hub().Vertical, 1) << "2 is the full pedal";
  input().Release(KeyCode::Alpha2);
  input().Release(KeyCode::UpArrow);
  input().Press(KeyCode::DownArrow);
  Seconds(1);
  EXPECT_FLOAT_EQ(hub().Vertical, -1) << "backward input passes unscaled";

  input().Press(KeyCode::F);
  input().Press(KeyCode::V);
  // Starting from 0.3 shows a reset to 0 as well as a drift in either direction.
  hub().VerticalMassShift = 0.3f;
  Frames(1);
  EXPECT_NEAR(hub().VerticalMassShift, 0.3f, 1e-6f) << "F and V together cancel";

  input().Tap(KeyCode::C);
  Frames(1);
  EXPECT_TRUE(hub().reverse);
  Frames(1);
  EXPECT_FALSE(hub().reverse) << "the reverse request lasts the frame of the press";
}

TEST_F(DriverTest, PlatformChoiceAndTheTouchSwitch) {
  for (RuntimePlatform platform : {RuntimePlatform::DesktopKeyboard, RuntimePlatform::Android}) {
    Application::SetPlatform(platform);
    GameObject* controls = GameObject::Create("Controls");
    {
      BuildBatch batch;
      controls->AddComponent<MobileInputController>();
      controls->AddComponent<keyboardControls>();
    }
    const bool keyboard = platform == RuntimePlatform::DesktopKeyboard;
    EXPECT_EQ(controls->GetComponent<keyboardControls>()->enabled(), keyboard);
    EXPECT_EQ(controls->GetComponent<MobileInputController>()->enabled(), !keyboard);
    // This component overrides the platform's choice: after one frame touch is on and the keyboard
    // off, on the desktop as well.
    auto* forced = controls->AddComponent<PlatefromController>();
    forced->mobileInput = controls->GetComponent<MobileInputController>();
    forced->keybord = controls->GetComponent<keyboardControls>();
    Frames(1);
    EXPECT_TRUE(controls->GetComponent<MobileInputController>()->enabled());
    EXPECT_FALSE(controls->GetComponent<keyboardControls>()->enabled());
  }
  // The platform setting outlives this test, so the desktop is put back for the tests that follow.
  Application::SetPlatform(RuntimePlatform::DesktopKeyboard);
}

// At 60 frames a second one frame in six runs no physics step; a C pressed on such a frame must
// still reach the bike. Presses 25 frames apart fall on every phase of that cycle.
TEST_F(DriverTest, EveryReversePressAtAStandstillTogglesReverseOnce) {
  UseKeyboard();
  Seconds(2.0f);  // settled, standing still
  ASSERT_EQ(bike().bikeSpeed, 0.0f);
  bool expected = bike().isReverseOn;
  // 25 frames are four cycles of six plus one, so each press lands one phase later and twelve
  // presses go round the cycle twice.
  for (int press = 0; press < 12; ++press) {
    input().Tap(KeyCode::C);
    Frames(25);
    expected = !expected;
    // One lost press would leave the expected state inverted for the rest of the loop, so the test
    // stops at the first.
    ASSERT_EQ(bike().isReverseOn, expected) << "press " << press << " was lost";
    EXPECT_FALSE(hub().reverse) << "the request is cleared once the bike has seen it";
  }
}

TEST_F(DriverTest, AReversePressWhileRollingIsDroppedNotKeptForLater) {
  UseKeyboard();
  Seconds(1.0f);
  scene.bike.body->SetVelocity(bike().transform()->forward() * 3.0f);
  input().Tap(KeyCode::C);
  Frames(3);
  EXPECT_FALSE(hub().reverse);
  // Standing still is when a reverse request is accepted, so a request left over from the rolling
  // press would toggle reverse during this second.
  scene.bike.body->SetVelocity(Vector3::zero);
  Seconds(1.0f);
  EXPECT_FALSE(bike().isReverseOn);
}

TEST_F(DriverTest, BackFlipsOverlapAndTheFirstToEndClearsTheFlag) {
  pedalControls& pedals = *scene.bike.pedals;
  input().Tap(KeyCode::N);
  Frames(1);
  EXPECT_TRUE(pedals.stuntIsOn);
  Seconds(0.5f);
  input().Tap(KeyCode::N);
  Frames(1);
  // About 1.73 s have now passed since the first tap. The second flip, begun near 0.5 s, is still
  // running, yet the flag is already false because it is one shared bool and not a count.
  Seconds(1.2f);  // the first routine ends after 1.7 s
  EXPECT_FALSE(pedals.stuntIsOn);
}

TEST_F(DriverTest, PedalsStoreEnergyAndCoast) {
  pedalControls& pedals = *scene.bike.pedals;
  hub().Vertical = 0.8f;
  Steps(100);
  EXPECT_NEAR(pedals.energy(), 1.0f, 1e-3f);
  hub().Vertical = 0;
  // Five steps without pedalling take the store from 1.0 to 0.5, which is 0.1 a step on average.
  Steps(5);
  EXPECT_NEAR(pedals.energy(), 0.5f, 1e-3f);
}

}  // namespace
}  // namespace mtb
