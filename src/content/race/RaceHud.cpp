#include "content/race/RaceHud.h"

#include "content/CanvasScaling.h"
#include "camera_hud/DirectionArrow.h"
#include "camera_hud/HUDDirectionArrow.h"
#include "camera_hud/HUDDynamicObject.h"
#include "camera_hud/Timer.h"
#include "content/bike/Shapes.h"
#include "platform/core/GameObject.h"
#include "platform/math/LayerMask.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mtb {
namespace {

// Both anchors get the same point, which keeps the size fixed when the parent is resized; the
// offset counts from that point. Anchor (0, 1) is the parent's top left corner, and offset (130,
// -130) goes 130 right and 130 down from it.
RectTransform* Panel(const char* name, Transform* parent, const Vector2& anchor, const Vector2& offset,
                     const Vector2& size) {
  RectTransform* rect = RectTransform::Create(name, parent);
  rect->SetAnchorMin(anchor);
  rect->SetAnchorMax(anchor);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(offset);
  return rect;
}

Text* Label(RectTransform* rect, int fontSize, const char* text) {
  Text* label = rect->gameObject()->AddComponent<Text>();
  label->fontSize = fontSize;
  label->alignment = TextAnchor::MiddleCenter;
  label->SetText(text);
  return label;
}

}  // namespace

BuiltHud BuildRaceHud(float countdownSeconds, Transform* rider) {
  BuiltHud hud;
  GameObject* canvasObject = GameObject::Create("RaceHud");
  RectTransform::Of(canvasObject);
  hud.canvas = ScaleWithScreen(canvasObject->AddComponent<Canvas>());
  hud.canvas->renderMode = RenderMode::ScreenSpaceOverlay;
  hud.canvas->sortingOrder = 1;
  Transform* canvas = canvasObject->transform();

  // Speedometer, top left: a dial, its needle turning about the dial's centre, the label below.
  RectTransform* dial = Panel("Speedometer", canvas, Vector2(0, 1), Vector2(130, -130), Vector2(200, 200));
  dial->gameObject()->AddComponent<Image>()->SetColor(Color(0, 0, 0, 0.4f));
  RectTransform* needle = Panel("Needle", dial->transform(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(8, 90));
  needle->SetPivot(Vector2(0.5f, 0));
  needle->gameObject()->AddComponent<Image>()->SetColor(Color(0.95f, 0.2f, 0.1f));
  hud.needle = needle->transform();
  hud.speedText = Label(Panel("Speed", dial->transform(), Vector2(0.5f, 0), Vector2(0, -30), Vector2(200, 50)), 32,
                        "0 K/h");

  // Countdown, below the chase view's bike, where neither the rider nor its position label is.
  RectTransform* count = Panel("Countdown", canvas, Vector2(0.5f, 0.5f), Vector2(0, -240), Vector2(300, 140));
  hud.countdownText = Label(count, 110, "");
  hud.countdown = count->gameObject()->AddComponent<Timer>();
  hud.countdown->timeRemaining = countdownSeconds;
  hud.countdown->timeText = hud.countdownText;

  // Marker on the overlay, where world units are pixels.
  RectTransform* marker = Panel("CheckpointMarker", canvas, Vector2(0, 0), Vector2(0, 0), Vector2(48, 48));
  marker->gameObject()->AddComponent<Image>()->SetColor(Color(1, 0.8f, 0.1f, 0.8f));
  hud.marker = marker->gameObject()->AddComponent<HUDDynamicObject>();

  // Pointer on a canvas of its own camera, drawn over the race view. The camera is orthographic,
  // so the pointer shows where it is placed on the screen whatever its depth.
  const int uiLayer = LayerMask::NameToLayer("UI");
  GameObject* uiCameraObject = GameObject::Create("HudCamera");
  hud.uiCamera = uiCameraObject->AddComponent<Camera>();
  hud.uiCamera->orthographic = true;
  hud.uiCamera->orthographicSize = 5;
  hud.uiCamera->depth = 1;
  hud.uiCamera->clearFlags = CameraClearFlags::Depth;
  hud.uiCamera->cullingMask = 1 << uiLayer;
  GameObject* pointerCanvasObject = GameObject::Create("PointerCanvas");
  RectTransform::Of(pointerCanvasObject);
  auto* pointerCanvas = ScaleWithScreen(pointerCanvasObject->AddComponent<Canvas>());
  pointerCanvas->renderMode = RenderMode::ScreenSpaceCamera;
  pointerCanvas->SetWorldCamera(hud.uiCamera);
  pointerCanvas->planeDistance = 10;
  RectTransform* pointer =
      Panel("CheckpointPointer", pointerCanvasObject->transform(), Vector2(0.5f, 0.5f), Vector2(0, 0), Vector2(64, 24));
  pointer->gameObject()->AddComponent<Image>()->SetColor(Color(1, 0.8f, 0.1f, 0.9f));
  pointerCanvasObject->SetLayer(uiLayer);
  pointer->gameObject()->SetLayer(uiLayer);
  hud.pointer = pointer->gameObject()->AddComponent<HUDDirectionArrow>();
  hud.pointer->uiCamera = hud.uiCamera;

  // The 3D arrow rides above the bike; it points along its local -x with +z up.
  if (rider) {
    GameObject* arrow = GameObject::Create("DirectionArrow", rider);
    arrow->transform()->SetLocalPosition(Vector3(0, 2.7f, 0));
    GameObject* shaft = GameObject::Create("Shaft", arrow->transform());
    shaft->transform()->SetLocalPosition(Vector3(-0.15f, 0, 0));
    Shapes::AddBox(shaft, Vector3(0.6f, 0.08f, 0.12f), Color(1, 0.8f, 0.1f));
    GameObject* head = GameObject::Create("Head", arrow->transform());
    head->transform()->SetLocalPosition(Vector3(-0.5f, 0, 0));
    Shapes::AddBox(head, Vector3(0.2f, 0.08f, 0.3f), Color(1, 0.8f, 0.1f));
    hud.arrow = arrow->AddComponent<DirectionArrow>();
  }
  return hud;
}

}  // namespace mtb
