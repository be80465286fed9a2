// The race's screen layer: UIController, DialogController and UISlide.
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "race/MTBManager.h"
#include "screens/DialogController.h"
#include "screens/UIController.h"
#include "screens/UISlide.h"

namespace mtb {
namespace {

// Accepts null, so a screen that is not assigned is skipped.
void Hide(GameObject* screen) {
  if (screen) screen->SetActive(false);
}

void LoadInBackground(const std::string& scene) {
  // Activates as soon as it is loaded.
  SceneManager::LoadSceneAsync(scene);
}

}  // namespace

// --- UIController --------------------------------------------------------------------------------

void UIController::OnEnable() { HideAll(); }

void UIController::Start() { ChangeGameState(race::GameState::PLAY); }

void UIController::Update() {
  if (!backKeyToggles || !Input::GetKeyDown(KeyCode::Escape)) return;
  ChangeGameState(state != race::GameState::PLAY ? race::GameState::PLAY : race::GameState::PAUSE);
}

void UIController::HideAll() {
  Hide(DialogUI);
  Hide(LevelFailed);
  Hide(LevelComplete);
  Hide(LevelLoading);
}

// The single place where the race's screens and time scale follow the state. Most cases tell the
// game manager first, then clear the screens and show what belongs to the new state. LAVELLOADING
// stays local: the manager is not told and the time scale is left alone, so leaving from a pause
// keeps it at 0 until something resets it, as Kivo_MainMenu::Awake does.
void UIController::ChangeGameState(race::GameState newState) {
  state = newState;
  switch (newState) {
    case race::GameState::PAUSE:
      if (gameManager) gameManager->ChangeGameState(newState);
      HideAll();
      if (DialogUI) DialogUI->SetActive(true);
      if (setsTimeScale) Time::SetTimeScale(0);
      break;
    case race::GameState::PLAY:
      if (gameManager) gameManager->ChangeGameState(newState);
      HideAll();
      if (setsTimeScale) Time::SetTimeScale(1);
      break;
    case race::GameState::GAMEOVER:
      if (gameManager) gameManager->ChangeGameState(newState);
      HideAll();
      // The result screen waits kResultDelaySeconds, and GameOver reads the manager's win flag
      // when that delay ends, not now.
      Invoke(&UIController::GameOver, kResultDelaySeconds);
      break;
    case race::GameState::RESTART:
      if (gameManager) gameManager->ChangeGameState(newState);
      HideAll();
      if (setsTimeScale) Time::SetTimeScale(1);
      // RESTART is a passing state: the manager hears it, but this controller settles on PLAY, so
      // the next back key press pauses.
      state = race::GameState::PLAY;
      break;
    case race::GameState::LAVELLOADING:
      HideAll();
      if (LevelLoading) LevelLoading->SetActive(true);
      break;
  }
}

void UIController::GameOver() {
  // Without a game manager the failed screen is chosen.
  GameObject* screen = gameManager && gameManager->win ? LevelComplete.Get() : LevelFailed.Get();
  if (screen) screen->SetActive(true);
}

// --- DialogController ----------------------------------------------------------------------------

void DialogController::Start() {
  if (Button* b = resumeButton) b->onClick().AddListener(this, &DialogController::ResumeButtonClicked);
  if (Button* b = restartButton) b->onClick().AddListener(this, &DialogController::RestartButtonClicked);
  if (Button* b = homeButton) b->onClick().AddListener(this, &DialogController::HomeButtonClicked);
}

void DialogController::ResumeButtonClicked() {
  if (uiController) uiController->ChangeGameState(race::GameState::PLAY);
}

void DialogController::RestartButtonClicked() {
  // The state changes first, so the loading panel is already up while the scene loads in the
  // background. Restart simply loads the active scene again by name.
  if (uiController) uiController->ChangeGameState(race::GameState::LAVELLOADING);
  LoadInBackground(SceneManager::GetActiveScene().name);
}

void DialogController::HomeButtonClicked() {
  if (uiController) uiController->ChangeGameState(race::GameState::LAVELLOADING);
  LoadInBackground(kHomeScene);
}

// --- UISlide -------------------------------------------------------------------------------------

void UISlide::Awake() {
  rectObject = RectTransform::Of(gameObject());
  // Despite its name, startingPosition is the moving, current position, and anchoredPosition is
  // the target. Both begin at the place set in the layout.
  startingPosition = anchoredPosition = rectObject->anchoredPosition();
}

void UISlide::OnEnable() { OpenWindow(); }

void UISlide::OpenWindow() {
  const float h = static_cast<float>(Screen::height());
  switch (slideType) {
    // With a screen height of 1080 and y at 100, the window starts at -1080 - 100 = -1180.
    case SlideType::FromBottom: startingPosition.y = -h - startingPosition.y; break;
    // The same numbers give 100 + 1080 = 1180, one screen height above the target.
    case SlideType::FromTop: startingPosition.y = startingPosition.y + h; break;
    case SlideType::FromLeft:
    case SlideType::FromCustom: startingPosition = from; break;
    case SlideType::FromRight: break;
  }
  Place();
}

// Moves just the target, to 1350 for a height of 1080; Update does the travelling, and the object
// stays active.
void UISlide::CloseWindow() { anchoredPosition.y = 1.25f * static_cast<float>(Screen::height()); }

void UISlide::Update() {
  // A smoothstep of the authored factor: the share of the remaining way covered this frame.
  const float t = Mathf::Clamp(smooth, 0.0f, 1.0f);
  // A smooth of 0.2 gives 0.04 * 2.6 = 0.104, so about a tenth of the remaining way per frame; 0
  // stands still and 1 jumps to the target. Delta time plays no part, so the slide does not depend
  // on the time scale.
  const float f = t * t * (3 - 2 * t);
  const bool moveY = slideType == SlideType::FromBottom || slideType == SlideType::FromTop ||
                     slideType == SlideType::FromCustom;
  const bool moveX = slideType == SlideType::FromLeft || slideType == SlideType::FromRight ||
                     slideType == SlideType::FromCustom;
  // Each axis closes in on the target by a share of what is left, so steps shrink: 1000 units away
  // at 0.104 moves 104, then about 93.
  if (moveY) startingPosition.y += (anchoredPosition.y - startingPosition.y) * f;
  if (moveX) startingPosition.x += (anchoredPosition.x - startingPosition.x) * f;
  Place();
}

void UISlide::Place() {
  if (RectTransform* rect = rectObject) rect->SetAnchoredPosition(startingPosition);
}

}  // namespace mtb
