/*
 * Drives buttons, sliders, toggles, images and canvas groups mostly through their setters and
 * EventSystem::Press, then checks both the resulting state and the listener calls. Two
 * parameterised suites cover the combinations of group flags and the clamping of slider values.
 * The remaining tests build their own small scenes. Pressing by object needs no pointer position,
 * so the panel rectangles matter little here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFixture.h"

namespace mtb {
namespace {

using ControlsTest = test::UiTest;

// One combination of flags with three separate outcomes, because a press can reach a button that
// then refuses to click, and a button can be interactable while no press reaches it.
struct ClickCase {
  const char* name;
  bool buttonInteractable;
  bool outerInteractable;
  bool innerInteractable;
  bool innerIgnoresParents;
  bool outerBlocksRaycasts;
  bool pressReaches;  // Press returns true
  // Combines the button's own flag with those of its groups. Raycast blocking plays no part: the
  // OuterLetsRaycastsThrough case expects true here although the press fails.
  bool isInteractable;
  int clicks;
};

// Button inside two nested CanvasGroups: outer panel > inner panel > button.
class ClickHonoursGroupsTest : public test::UiTest, public ::testing::WithParamInterface<ClickCase> {};

// The inner group is the one that may ignore its parents. With the outer group not interactable,
// that single flag decides between no click and one click.
TEST_P(ClickHonoursGroupsTest, ClicksRunOnlyWhenTheButtonAndItsGroupsAllowIt) {
  const ClickCase& c = GetParam();
  RectTransform* outer = Panel("Outer", nullptr, 0, 0, 600, 400);
  RectTransform* inner = Panel("Inner", outer->transform(), 0, 0, 300, 200);
  auto* outerGroup = outer->gameObject()->AddComponent<CanvasGroup>();
  auto* innerGroup = inner->gameObject()->AddComponent<CanvasGroup>();
  outerGroup->SetInteractable(c.outerInteractable);
  outerGroup->SetBlocksRaycasts(c.outerBlocksRaycasts);
  innerGroup->SetInteractable(c.innerInteractable);
  innerGroup->SetIgnoreParentGroups(c.innerIgnoresParents);
  int clicks = 0;
  Button* button = MakeButton("Button", 10, 10, 100, 40, inner->transform(), &clicks);
  button->SetInteractable(c.buttonInteractable);

  EXPECT_EQ(EventSystem::Press(button->gameObject()), c.pressReaches);
  EXPECT_EQ(clicks, c.clicks);
  EXPECT_EQ(button->IsInteractable(), c.isInteractable);
}

// A control that is not interactable still takes the press, so pressReaches stays true with 0
// clicks. Only turning off raycast blocking makes Press return false.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClickHonoursGroupsTest,
    ::testing::Values(ClickCase{"AllAllow", true, true, true, false, true, true, true, 1},
                      ClickCase{"ButtonNotInteractable", false, true, true, false, true, true, false, 0},
                      ClickCase{"OuterGroupNotInteractable", true, false, true, false, true, true, false, 0},
                      ClickCase{"InnerGroupNotInteractable", true, true, false, false, true, true, false, 0},
                      ClickCase{"InnerIgnoresTheOuterGroup", true, false, true, true, true, true, true, 1},
                      ClickCase{"OuterLetsRaycastsThrough", true, true, true, false, false, false, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsTest, PressOnAnInactiveOrMissingObjectReachesNothing) {
  int clicks = 0;
  Button* button = MakeButton("Button", 0, 0, 10, 10, nullptr, &clicks);
  button->gameObject()->SetActive(false);
  EXPECT_FALSE(EventSystem::Press(button->gameObject()));
  EXPECT_FALSE(EventSystem::Press(nullptr));
  // The object is made active again so that the disabled component is the only thing left to stop
  // the press.
  button->gameObject()->SetActive(true);
  button->SetEnabled(false);
  EXPECT_FALSE(EventSystem::Press(button->gameObject()));  // a disabled control handles nothing
  EXPECT_EQ(clicks, 0);
}

TEST_F(ControlsTest, RemoveAllListenersKeepsTheAuthoredWiring) {
  Button* button = MakeButton("Button", 0, 0, 10, 10);
  std::vector<const char*> calls;
  button->onClick().AddPersistentListener([&] { calls.push_back("authored"); });
  // Adds another listener while the event is being raised. That one must wait for a later click,
  // so the first press records only two calls.
  button->onClick().AddListener([&] {
    calls.push_back("runtime");
    button->onClick().AddListener([&] { calls.push_back("added during the click"); });
  });
  EventSystem::Press(button->gameObject());
  EXPECT_EQ(calls, (std::vector<const char*>{"authored", "runtime"}));
  // Drops the runtime listener together with the one it added during the click. Only the
  // persistent listener is left for the second press.
  button->onClick().RemoveAllListeners();
  calls.clear();
  EventSystem::Press(button->gameObject());
  EXPECT_EQ(calls, (std::vector<const char*>{"authored"}));
}

TEST_F(ControlsTest, ListenersOfADestroyedObjectAreSkipped) {
  struct Counter : Behaviour {
    int clicks = 0;
    void Click() { ++clicks; }
  };
  Button* button = MakeButton("Button", 0, 0, 10, 10);
  auto* counter = GameObject::Create("Counter")->AddComponent<Counter>();
  button->onClick().AddListener(counter, &Counter::Click);
  EventSystem::Press(button->gameObject());
  EXPECT_EQ(counter->clicks, 1);
  // Removal is by the same pair of object and method that was added. The next press must leave the
  // count at 1.
  button->onClick().RemoveListener(counter, &Counter::Click);
  EventSystem::Press(button->gameObject());
  EXPECT_EQ(counter->clicks, 1);
  // Registered again so that the destroyed object still has a listener when the button is pressed.
  button->onClick().AddListener(counter, &Counter::Click);
  Object::DestroyImmediate(counter->gameObject());
  EventSystem::Press(button->gameObject());  // must not touch the dead counter
  // The dead entry is gone from the list after the press, not merely passed over. The counter
  // itself can no longer be read, so the list is the only thing to check.
  EXPECT_EQ(button->onClick().listenerCount(), 0u);
}

// A range, the value to set and the value the slider must then hold. With whole set, the result is
// also rounded.
struct SliderCase {
  float min, max;
  bool whole;
  float set;
  float expected;
};

class SliderClampTest : public test::UiTest, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderClampTest, ValuesAreClampedToTheRange) {
  const SliderCase& c = GetParam();
  auto* slider = Panel("Slider", nullptr, 0, 0, 200, 20)->gameObject()->AddComponent<Slider>();
  slider->SetMinValue(c.min);
  slider->SetMaxValue(c.max);
  slider->SetWholeNumbers(c.whole);
  std::vector<float> notified;
  // Added after the range is set up, so calls caused by SetMinValue or SetMaxValue are not
  // recorded.
  slider->onValueChanged().AddListener([&](float v) { notified.push_back(v); });
  const float before = slider->value();
  slider->SetValue(c.set);
  EXPECT_FLOAT_EQ(slider->value(), c.expected);
  // A call is due only if the stored value changes, whatever was asked for. In the range -60 to 0,
  // setting 5 gives 0, so a slider already at 0 must stay silent. When a call is made, it carries
  // the clamped value, not the one passed in.
  if (c.expected == before) {
    EXPECT_TRUE(notified.empty());
  } else {
    EXPECT_EQ(notified, std::vector<float>{c.expected});
  }
}

// Setting 2.5 with whole numbers must give 2, where std::round would give 3. NaN must end up as an
// ordinary number, here 0, rather than being stored.
INSTANTIATE_TEST_SUITE_P(Ranges, SliderClampTest,
                         ::testing::Values(SliderCase{-60, 0, false, -20, -20}, SliderCase{-60, 0, false, 5, 0},
                                           SliderCase{-60, 0, false, -100, -60}, SliderCase{0, 1, false, 0.25f, 0.25f},
                                           SliderCase{0, 1, false, 2, 1}, SliderCase{0, 10, true, 3.4f, 3},
                                           SliderCase{0, 10, true, 2.5f, 2}, SliderCase{0, 1, false, NAN, 0}));

TEST_F(ControlsTest, SliderRangeChangesReclampAndWithoutNotifyStaysQuiet) {
  auto* slider = Panel("Slider", nullptr, 0, 0, 200, 20)->gameObject()->AddComponent<Slider>();
  int notified = 0;
  slider->onValueChanged().AddListener([&](float) { ++notified; });
  slider->SetValueWithoutNotify(0.8f);
  EXPECT_EQ(notified, 0);
  // Lowering the maximum pulls 0.8 down to 0.5, and a change made this way notifies like any
  // other.
  slider->SetMaxValue(0.5f);
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  EXPECT_EQ(notified, 1);
  // Half of the range 0 to 0.5 is 0.25, which is the second notification. Setting 0.25 again then
  // adds none.
  slider->SetNormalizedValue(0.5f);
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  slider->SetValue(0.25f);
  EXPECT_EQ(notified, 2);  // no change, no call
}

TEST_F(ControlsTest, ToggleClickFlipsAndShowsItsCheckmark) {
  RectTransform* rect = Panel("Toggle", nullptr, 0, 0, 40, 40);
  auto* toggle = rect->gameObject()->AddComponent<Toggle>();
  auto* checkmark = RectTransform::Create("Checkmark", rect->transform())->gameObject()->AddComponent<Image>();
  toggle->SetGraphic(checkmark);
  std::vector<bool> changes;
  toggle->onValueChanged().AddListener([&](bool on) { changes.push_back(on); });
  EXPECT_TRUE(toggle->isOn());
  EXPECT_TRUE(EventSystem::Press(toggle->gameObject()));
  EXPECT_FALSE(toggle->isOn());
  // The checkmark is hidden by disabling its Image component, so this reads enabled() and not the
  // object's active state.
  EXPECT_FALSE(checkmark->enabled());
  toggle->SetIsOn(false);  // unchanged: silent
  toggle->SetInteractable(false);
  EventSystem::Press(toggle->gameObject());
  EXPECT_FALSE(toggle->isOn());
  // Only the listeners are skipped. The checkmark must still follow the new state.
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(checkmark->enabled());
  // Of all the steps above, only the first press both changed the state and was allowed to notify.
  EXPECT_EQ(changes, std::vector<bool>{false});
}

TEST_F(ControlsTest, ImageFillAmountIsClamped) {
  auto* image = Panel("Bar", nullptr, 0, 0, 10, 10)->gameObject()->AddComponent<Image>();
  // NaN becomes 1 here, a full image, unlike the slider case where it becomes 0. Only the first
  // entry names std::pair, since the list takes its element type from it.
  for (auto [set, expected] : {std::pair{0.3f, 0.3f}, {-1.0f, 0.0f}, {7.0f, 1.0f}, {NAN, 1.0f}}) {
    image->SetFillAmount(set);
    EXPECT_FLOAT_EQ(image->fillAmount(), expected) << set;
  }
}

TEST_F(ControlsTest, GroupAlphaMultipliesDownTheTree) {
  RectTransform* outer = Panel("Outer", nullptr, 0, 0, 10, 10);
  outer->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  RectTransform* inner = Panel("Inner", outer->transform(), 0, 0, 10, 10);
  inner->gameObject()->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  auto* image = inner->gameObject()->AddComponent<Image>();
  image->SetColor({1, 1, 1, 0.8f});
  // The group on the image's own object counts as well as the one above it: 0.5 * 0.5 * 0.8 = 0.2.
  EXPECT_FLOAT_EQ(image->displayedColor().a, 0.2f);
}

}  // namespace
}  // namespace mtb
