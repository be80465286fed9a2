/*
 * Builds the on-screen driving controls and the input drivers that use them. The canvas with its
 * four buttons and clock label comes first, since the touch driver is then given pointers to them.
 * Touch, keyboard and gamepad drivers sit on one separate object and share the same hub, so hiding
 * the canvas leaves that object active.
 */
#include "content/ride/DriverControls.h"

#include <string_view>

#include "content/CanvasScaling.h"
#include "bike/GamepadControls.h"
#include "bike/MobileInputController.h"
#include "bike/TouchController.h"
#include "bike/controlHub.h"
#include "bike/keyboardControls.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mtb {
namespace {

// A round button in a screen corner: anchors at `anchor`, offset in pixels.
TouchController* DriveButton(Transform* canvas, const char* name, const Vector2& anchor, const Vector2& offset,
                        const char* caption) {
  RectTransform* rect = RectTransform::Create(name, canvas);
  // With both anchors on the same point the size is absolute and the offset is measured from that
  // corner, whatever the canvas size.
  rect->SetAnchorMin(anchor);
  rect->SetAnchorMax(anchor);
  rect->SetSizeDelta(Vector2(150, 150));
  rect->SetAnchoredPosition(offset);
  rect->gameObject()->AddComponent<Image>()->SetColor(Color(1, 1, 1, 0.35f));
  // What the button does, so a thumb finds it; the label lets presses through to the button.
  RectTransform* label = RectTransform::Create("Caption", rect->transform());
  // Anchors from zero to one with no extra size stretch the label over the whole button, so the
  // centred caption follows the button's size.
  label->SetAnchorMin(Vector2::zero);
  label->SetAnchorMax(Vector2::one);
  label->SetSizeDelta(Vector2::zero);
  Text* text = label->gameObject()->AddComponent<Text>();
  text->SetText(caption);
  // The size is in bytes, not characters: an arrow takes three in UTF-8 and gets 64, while "Pedal"
  // and "Brake" take five and get 30.
  text->fontSize = std::string_view(caption).size() <= 3 ? 64 : 30;  // an arrow is one character, drawn large
  text->alignment = TextAnchor::MiddleCenter;
  text->raycastTarget = false;
  return rect->gameObject()->AddComponent<TouchController>();
}

}  // namespace

BuiltControls BuildDriverControls(controlHub* hub) {
  GameObject* canvasObject = GameObject::Create("DriveCanvas");
  ScaleWithScreen(canvasObject->AddComponent<Canvas>());
  RectTransform::Of(canvasObject);
  Transform* canvas = canvasObject->transform();
  // Neighbouring buttons are 180 apart and 150 wide, which leaves a gap of 30. The right-hand pair
  // uses negative x offsets because it is anchored to the right edge.
  TouchController* left = DriveButton(canvas, "SteerLeft", Vector2(0, 0), Vector2(110, 110), "\u2190");
  TouchController* right = DriveButton(canvas, "SteerRight", Vector2(0, 0), Vector2(290, 110), "\u2192");
  TouchController* pedal = DriveButton(canvas, "Pedal", Vector2(1, 0), Vector2(-110, 110), "Pedal");
  TouchController* brake = DriveButton(canvas, "Brake", Vector2(1, 0), Vector2(-290, 110), "Brake");
  RectTransform* clock = RectTransform::Create("Clock", canvas);
  // Anchored to the middle of the top edge, so the negative y offset moves the clock down into
  // view.
  clock->SetAnchorMin(Vector2(0.5f, 1));
  clock->SetAnchorMax(Vector2(0.5f, 1));
  clock->SetAnchoredPosition(Vector2(0, -40));
  clock->SetSizeDelta(Vector2(240, 60));
  Text* clockText = clock->gameObject()->AddComponent<Text>();
  clockText->fontSize = 36;
  clockText->alignment = TextAnchor::MiddleCenter;

  GameObject* controls = GameObject::Create("PlayerControls");
  auto* touch = controls->AddComponent<MobileInputController>();
  touch->outsideController = hub;
  touch->SteerLeft = left;
  touch->SteerRight = right;
  touch->Race = pedal;
  touch->Brake = brake;
  touch->timeText = clockText;
  auto* keyboard = controls->AddComponent<keyboardControls>();
  keyboard->outsideControls = hub;
  auto* gamepad = controls->AddComponent<GamepadControls>();
  gamepad->outsideControls = hub;
  // Without drawing, the canvas stays active even on a desktop. It is deactivated rather than
  // destroyed, so the touch driver's pointers to the buttons and clock remain valid.
  if (RenderSystem::IsDrawing() && !Application::isMobilePlatform()) canvasObject->SetActive(false);
  return {touch, keyboard, gamepad};
}

}  // namespace mtb
