/*
 * Builds the pause, level complete, level failed and loading screens as separate canvases under
 * one root object, then hands the canvas objects and buttons to the screen and dialogue
 * controllers on that root. The helpers in the anonymous namespace only make and place UI objects,
 * and BuildRaceOverlays joins them up. On request it also adds a component that polls the race
 * each frame and reports its end to the screen controller once.
 */
#include "content/race/RaceOverlays.h"

#include "content/CanvasScaling.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/MTBManager.h"
#include "screens/DialogController.h"
#include "screens/UIController.h"
#include "screens/UISlide.h"

namespace mtb {
namespace {

// Anchors on opposite corners of the parent with zero offsets make the rectangle take the parent's
// size and follow it when it changes.
RectTransform* Stretched(const char* name, Transform* parent) {
  RectTransform* rect = RectTransform::Create(name, parent);
  rect->SetAnchorMin(Vector2(0, 0));
  rect->SetAnchorMax(Vector2(1, 1));
  rect->SetOffsetMin(Vector2(0, 0));
  rect->SetOffsetMax(Vector2(0, 0));
  return rect;
}

// Sets only size and position, so the anchors and pivot stay as RectTransform::Create leaves them.
RectTransform* Centred(const char* name, Transform* parent, const Vector2& offset, const Vector2& size) {
  RectTransform* rect = RectTransform::Create(name, parent);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(offset);
  return rect;
}

void Caption(Transform* parent, const char* text, float y, int fontSize) {
  Text* label = Centred("Caption", parent, Vector2(0, y), Vector2(560, 80))->gameObject()->AddComponent<Text>();
  label->fontSize = fontSize;
  label->alignment = TextAnchor::MiddleCenter;
  label->SetText(text);
}

// `name` is both the object's name and the visible caption, so renaming the object changes what
// the player reads.
Button* TextButton(Transform* parent, const char* name, float y) {
  RectTransform* rect = Centred(name, parent, Vector2(0, y), Vector2(320, 70));
  rect->gameObject()->AddComponent<Image>()->SetColor(Color(0.95f, 0.95f, 0.95f, 0.9f));
  Caption(rect->transform(), name, 0, 32);
  return rect->gameObject()->AddComponent<Button>();
}

// A panel resting in the middle of the screen that slides in whenever it is shown, on a canvas
// of its own: while a screen is hidden its whole canvas is inactive and costs the layout nothing.
struct Overlay {
  GameObject* canvas;
  Transform* panel;
};
Overlay SlidingScreen(const char* name, Transform* parent, UISlide::SlideType from) {
  GameObject* root = GameObject::Create(name, parent);
  RectTransform::Of(root);
  ScaleWithScreen(root->AddComponent<Canvas>())->sortingOrder = 10;  // over the HUD and the driving buttons
  RectTransform* rect = Centred("Panel", root->transform(), Vector2(0, 0), Vector2(640, 480));
  rect->gameObject()->AddComponent<Image>()->SetColor(Color(0.1f, 0.12f, 0.15f, 0.85f));
  auto* slide = rect->gameObject()->AddComponent<UISlide>();
  slide->slideType = from;
  slide->smooth = 0.15f;
  return {root, rect->transform()};
}

}  // namespace

BuiltOverlays BuildRaceOverlays(MTBManager* race, bool showResult) {
  BuiltOverlays built;
  GameObject* root = GameObject::Create("RaceScreens");
  Transform* t = root->transform();

  const Overlay dialog = SlidingScreen("PauseDialog", t, UISlide::SlideType::FromTop);
  Caption(dialog.panel, "PAUSED", 160, 48);
  // Button centres are 90 apart and each is 70 high, which leaves gaps of 20. The lowest edge,
  // -140 - 35 = -175, stays inside the panel's -240.
  built.resume = TextButton(dialog.panel, "Resume", 40);
  built.restart = TextButton(dialog.panel, "Restart", -50);
  built.home = TextButton(dialog.panel, "Home", -140);
  const Overlay complete = SlidingScreen("LevelComplete", t, UISlide::SlideType::FromBottom);
  Caption(complete.panel, "LEVEL COMPLETE", 0, 56);
  const Overlay failed = SlidingScreen("LevelFailed", t, UISlide::SlideType::FromBottom);
  Caption(failed.panel, "LEVEL FAILED", 0, 56);
  GameObject* loading = GameObject::Create("LevelLoading", t);
  RectTransform::Of(loading);
  // One above the 10 of the sliding screens, so the opaque cover hides a dialogue or result that
  // is still showing.
  ScaleWithScreen(loading->AddComponent<Canvas>())->sortingOrder = 11;
  Stretched("Cover", loading->transform())->gameObject()->AddComponent<Image>()->SetColor(Color(0, 0, 0, 1));
  Caption(loading->transform(), "Loading...", 0, 48);

  built.ui = root->AddComponent<UIController>();
  built.ui->gameManager = race;
  built.ui->DialogUI = dialog.canvas;
  built.ui->LevelComplete = complete.canvas;
  built.ui->LevelFailed = failed.canvas;
  built.ui->LevelLoading = loading;
  built.dialog = root->AddComponent<DialogController>();
  built.dialog->uiController = built.ui;
  built.dialog->resumeButton = built.resume;
  built.dialog->restartButton = built.restart;
  built.dialog->homeButton = built.home;
  if (showResult) {
    auto* result = root->AddComponent<ShowResultWhenRaceEnds>();
    result->race = race;
    result->ui = built.ui;
  }
  return built;
}

void ShowResultWhenRaceEnds::Update() {
  // `shown` latches the report: IsGameOver can stay true for many frames, and repeating the call
  // would override any state chosen after the result appeared. A null race or ui just waits.
  if (shown || !race || !ui || !race->IsGameOver()) return;
  shown = true;
  ui->ChangeGameState(race::GameState::GAMEOVER);
}

}  // namespace mtb
