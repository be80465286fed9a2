#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiFixture.h"

namespace mtb {
namespace {

// Records the pointer as an on-screen touch button does.
struct TouchButton : Behaviour, IPointerDownHandler, IPointerUpHandler {
  bool isPressing = false;
  std::vector<std::string> log;
  void OnPointerDown(PointerEventData&) override {
    isPressing = true;
    log.push_back("down");
  }
  void OnPointerUp(PointerEventData&) override {
    isPressing = false;
    log.push_back("up");
  }
};

using EventSystemTest = test::UiTest;

TEST_F(EventSystemTest, DownAndUpByObjectReachTheHandlersSeparatelyAndTogether) {
  RectTransform* left = Panel("SteerLeft", nullptr, 0, 0, 100, 100);
  RectTransform* pedal = Panel("Pedal", nullptr, 1000, 0, 100, 100);
  auto* steer = left->gameObject()->AddComponent<TouchButton>();
  auto* race = pedal->gameObject()->AddComponent<TouchButton>();
  // A child without handlers passes the press to its parent's.
  RectTransform* icon = RectTransform::Create("Icon", left->transform());

  EXPECT_TRUE(EventSystem::PointerDown(icon->gameObject()));
  EXPECT_TRUE(EventSystem::PointerDown(race->gameObject()));
  EXPECT_TRUE(steer->isPressing);
  EXPECT_TRUE(race->isPressing);  // two fingers at once
  EXPECT_TRUE(EventSystem::PointerUp(icon->gameObject()));
  EXPECT_FALSE(steer->isPressing);
  EXPECT_TRUE(race->isPressing);
  EXPECT_FALSE(EventSystem::PointerUp(icon->gameObject()));  // no longer pressed
  EventSystem::Press(race->gameObject());
  EXPECT_EQ(race->log, (std::vector<std::string>{"down", "down", "up"}));  // the new press replaces the held one
}

TEST_F(EventSystemTest, EachScreenPointerHoldsItsOwnPress) {
  RectTransform* left = Panel("SteerLeft", nullptr, 0, 0, 100, 100);
  RectTransform* pedal = Panel("Pedal", nullptr, 1000, 0, 100, 100);
  left->gameObject()->AddComponent<Image>();
  pedal->gameObject()->AddComponent<Image>();
  auto* steer = left->gameObject()->AddComponent<TouchButton>();
  auto* race = pedal->gameObject()->AddComponent<TouchButton>();

  input().PointerDown({1050, 50}, 1);
  Frames(1);
  input().PointerDown({50, 50}, 2);  // a second finger, the first still down
  Frames(1);
  EXPECT_TRUE(race->isPressing);
  EXPECT_TRUE(steer->isPressing);
  EXPECT_TRUE(Input::GetMouseButton(0));

  // The mouse and the second finger come and go; the first finger's press stays.
  input().PointerDown({600, 300});
  input().PointerUp({600, 300});
  input().PointerMove({60, 60}, 2);
  input().PointerUp({60, 60}, 2);
  Frames(1);
  EXPECT_FALSE(steer->isPressing);
  EXPECT_TRUE(race->isPressing);
  EXPECT_TRUE(Input::GetMouseButton(0)) << "held while any pointer is down";

  // A finger that goes down again without an up lets go of its old press first.
  input().PointerDown({50, 50}, 1);
  Frames(1);
  EXPECT_FALSE(race->isPressing);
  EXPECT_TRUE(steer->isPressing);
  input().PointerUp({50, 50}, 1);
  input().PointerUp({50, 50}, 7);  // never down: nothing to release
  Frames(1);
  EXPECT_FALSE(steer->isPressing);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(race->log, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(steer->log, (std::vector<std::string>{"down", "up", "down", "up"}));
}

TEST_F(EventSystemTest, TheTopMostRaycastTargetTakesTheScreenPointer) {
  int backClicks = 0, frontClicks = 0, overlayClicks = 0;
  MakeButton("Back", 100, 100, 200, 100, nullptr, &backClicks);
  Button* front = MakeButton("Front", 150, 120, 200, 100, nullptr, &frontClicks);  // later sibling: drawn on top
  EXPECT_EQ(EventSystem::Pick({160, 130}), front->gameObject());
  EXPECT_EQ(EventSystem::RaycastAll({160, 130}).size(), 2u);

  input().PointerDown({120, 110});
  input().PointerUp({120, 110});
  Frames(1);
  input().PointerDown({200, 150});
  input().PointerUp({200, 150});
  Frames(1);
  EXPECT_EQ(backClicks, 1);
  EXPECT_EQ(frontClicks, 1);

  // A canvas sorted above wins wherever it covers, whatever the creation order.
  auto* overlay = GameObject::Create("Overlay")->AddComponent<Canvas>();
  overlay->sortingOrder = 5;
  Button* cover = MakeButton("Cover", 0, 0, 1280, 720, overlay->transform(), &overlayClicks);
  EXPECT_EQ(EventSystem::Pick({200, 150}), cover->gameObject());
  canvas->sortingOrder = 10;
  EXPECT_EQ(EventSystem::Pick({200, 150}), front->gameObject());
  EXPECT_EQ(EventSystem::Pick({1200, 700}), cover->gameObject());
  EXPECT_EQ(EventSystem::Pick({-5, 10}), nullptr);
}

TEST_F(EventSystemTest, ReturnPressesTheDefaultButtonOfTheTopMostCanvas) {
  int play = 0, settings = 0, ok = 0, cancel = 0;
  Button* locked = MakeButton("Locked", 0, 0, 100, 100);
  locked->SetInteractable(false);
  MakeButton("Play", 0, 200, 100, 100, nullptr, &play);
  MakeButton("Settings", 0, 400, 100, 100, nullptr, &settings);

  // No default: the first interactable button, skipping the locked one.
  input().Tap(KeyCode::Return);
  Frames(1);
  EXPECT_EQ(play, 1);

  // A dialog sorted above takes the key, at its first shown default button rather than
  // its first button.
  auto* dialog = GameObject::Create("Dialog")->AddComponent<Canvas>();
  dialog->sortingOrder = 3;
  MakeButton("Cancel", 0, 0, 100, 100, dialog->transform(), &cancel);
  Button* hidden = MakeButton("Hidden", 400, 0, 100, 100, dialog->transform());
  hidden->gameObject()->SetActive(false);
  dialog->defaultButtons = {hidden, MakeButton("Ok", 200, 0, 100, 100, dialog->transform(), &ok)};
  input().Tap(KeyCode::Return);
  Frames(1);
  EXPECT_EQ(ok, 1);

  // A dialog faded out (letting the pointer through) or with nothing to press passes the key on.
  dialog->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
  GameObject::Create("Empty")->AddComponent<Canvas>()->sortingOrder = 5;
  EXPECT_EQ(EventSystem::PressDefaultButton(), GameObject::Find("Play"));
  EXPECT_EQ(play, 2);
  EXPECT_EQ(cancel + settings, 0);
  // A canvas whose listed defaults are all hidden presses nothing, not its first button.
  dialog->gameObject()->GetComponent<CanvasGroup>()->SetBlocksRaycasts(true);
  dialog->defaultButtons = {hidden};
  EXPECT_EQ(EventSystem::PressDefaultButton(), GameObject::Find("Play"));
  EXPECT_EQ(cancel, 0);
  canvas->gameObject()->SetActive(false);
  EXPECT_EQ(EventSystem::PressDefaultButton(), nullptr);
}

TEST_F(EventSystemTest, AGroupThatDoesNotBlockRaycastsLetsThePointerThrough) {
  int backClicks = 0, frontClicks = 0;
  MakeButton("Back", 0, 0, 400, 400, nullptr, &backClicks);
  RectTransform* popup = Panel("Popup", nullptr, 0, 0, 400, 400);
  Button* front = MakeButton("Front", 0, 0, 400, 400, popup->transform(), &frontClicks);
  auto* group = popup->gameObject()->AddComponent<CanvasGroup>();

  group->SetInteractable(false);  // still in the way: the press lands on it and does nothing
  input().PointerDown({50, 50});
  input().PointerUp({50, 50});
  Frames(1);
  EXPECT_EQ(backClicks + frontClicks, 0);

  group->SetBlocksRaycasts(false);
  input().PointerDown({50, 50});
  input().PointerUp({50, 50});
  Frames(1);
  EXPECT_EQ(backClicks, 1);
  EXPECT_EQ(frontClicks, 0);
  EXPECT_FALSE(EventSystem::Press(front->gameObject()));
}

TEST_F(EventSystemTest, AClickNeedsTheUpOverTheObjectThatTookTheDown) {
  int aClicks = 0, bClicks = 0;
  MakeButton("A", 0, 0, 100, 100, nullptr, &aClicks);
  MakeButton("B", 200, 0, 100, 100, nullptr, &bClicks);
  input().PointerDown({50, 50});
  Frames(1);
  input().PointerMove({250, 50});
  input().PointerUp({250, 50});
  Frames(1);
  EXPECT_EQ(aClicks + bClicks, 0);
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject());  // resting over B
}

TEST_F(EventSystemTest, DraggingASliderSetsItsValueAlongItsWidth) {
  auto* slider = Panel("Volume", nullptr, 100, 100, 400, 40)->gameObject()->AddComponent<Slider>();
  slider->gameObject()->AddComponent<Image>();
  slider->SetMinValue(-60);
  slider->SetMaxValue(0);
  input().PointerDown({200, 120});
  Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), -45);
  input().PointerMove({450, 120});
  Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), -7.5f);
  input().PointerMove({900, 120});  // past the end: held at the maximum
  input().PointerUp({900, 120});
  Frames(1);
  EXPECT_FLOAT_EQ(slider->value(), 0);
  EventSystem::Press(slider->gameObject());  // by object: no jump to the middle
  EXPECT_FLOAT_EQ(slider->value(), 0);
}

TEST_F(EventSystemTest, ACameraCanvasCoversTheScreenInFrontOfItsCamera) {
  auto* camera = GameObject::Create("UiCamera")->AddComponent<Camera>();
  camera->transform()->SetPosition({5, 1, -10});
  camera->transform()->SetEulerAngles({0, 30, 0});
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->SetWorldCamera(camera);
  canvas->planeDistance = 50;
  Button* marker = MakeButton("Marker", 300, 200, 20, 20);
  const auto corners = marker->rectTransform()->GetWorldCorners();
  const Vector3 screen = camera->WorldToScreenPoint(corners[0]);
  EXPECT_NEAR(screen.x, 300, 1e-2f);
  EXPECT_NEAR(screen.y, 200, 1e-2f);
  EXPECT_NEAR(screen.z, 50, 1e-3f);
  EXPECT_EQ(EventSystem::Pick({310, 210}), marker->gameObject());
  EXPECT_EQ(EventSystem::Pick({330, 210}), nullptr);
}

}  // namespace
}  // namespace mtb
