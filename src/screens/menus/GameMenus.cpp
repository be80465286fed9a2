// The game's own front end: the screen switcher, the front menu, the rider picker and the small
// widgets.
#include "bike/TouchController.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "race/PlayerStats.h"
#include "screens/menus/MainMenuUI.h"
#include "screens/menus/MenuWidgets.h"
#include "screens/menus/PlayerSlectionUI.h"
#include "screens/menus/UI.h"

namespace mtb {
namespace {

// Flips the child's own active flag, not whether it is visible on screen, so the result does not
// depend on its parents. A null object or one without children is left alone.
void ToggleFirstChild(GameObject* object) {
  if (!object || object->transform()->children().empty()) return;
  GameObject* child = object->transform()->children().front()->gameObject();
  child->SetActive(!child->activeSelf());
}

// An unassigned button is skipped, so a screen may leave out some of its buttons.
template <class T>
void Listen(const Ref<Button>& button, T* target, void (T::*method)()) {
  if (Button* b = button) b->onClick().AddListener(target, method);
}

}  // namespace

// --- UI ------------------------------------------------------------------------------------------

void UI::Start() { ShowCurrent(); }

// The state is stored first because ShowCurrent reads currentState. Asking for the group already
// shown hides its panels and shows them again.
void UI::ChangeMenuState(ScreenType state) {
  currentState = state;
  ShowCurrent();
}

// Hiding and showing are separate passes because a panel may be listed under several groups. In a
// single loop, a later entry of another group would hide the panel that a matching entry had just
// shown.
void UI::ShowCurrent() {
  for (const UIScreen& s : screens)
    if (GameObject* screen = s.screen) screen->SetActive(false);
  for (const UIScreen& s : screens)
    if (GameObject* screen = s.screen; screen && s.ScreenType == currentState) screen->SetActive(true);
}

// --- MainMenuUI ----------------------------------------------------------------------------------

void MainMenuUI::Awake() {
  Listen(PlayButton, this, &MainMenuUI::Play);
  Listen(InfoButton, this, &MainMenuUI::Info);
  Listen(RateButton, this, &MainMenuUI::NoAction);
  Listen(MoreButton, this, &MainMenuUI::NoAction);
  Listen(PrivacyButton, this, &MainMenuUI::NoAction);
}

void MainMenuUI::Play() {
  if (UI* screens = ui) screens->ChangeMenuState(ScreenType::PlayerSlection);
}

void MainMenuUI::Info() {
  if (Button* button = InfoButton) ToggleFirstChild(button->gameObject());
}

// --- PlayerSlectionUI ----------------------------------------------------------------------------

void PlayerSlectionUI::Awake() {
  Listen(ButtonNext, this, &PlayerSlectionUI::Next);
  Listen(ButtonPrev, this, &PlayerSlectionUI::Previous);
  Listen(ButtonBuy, this, &PlayerSlectionUI::Buy);
  Listen(ButtonBack, this, &PlayerSlectionUI::Back);
  Listen(ButtonPlay, this, &PlayerSlectionUI::Play);
}

// The coin count is read once here; paging through riders does not refresh it.
void PlayerSlectionUI::Start() {
  if (Text* coins = CoinText) coins->SetText(std::to_string(PlayerPref::Coin()));
  ShowPlayer(0);
}

// An index outside the list leaves the previous rider on display. The price is handled together
// with the buy button: it is written only when that button is assigned and the rider is not yet
// purchased.
void PlayerSlectionUI::ShowPlayer(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(players.size())) return;
  const Player& rider = players[static_cast<size_t>(index)];
  if (Image* picture = player) picture->SetSprite(rider.player.Get());
  if (Button* buy = ButtonBuy) {
    buy->gameObject()->SetActive(!rider.isPurchsed);
    if (!rider.isPurchsed)
      if (Text* price = priceText) price->SetText(std::to_string(rider.price));
  }
}

void PlayerSlectionUI::Next() {
  // Without riders there is nothing to page through (and no last rider to wrap to).
  if (players.empty()) return;
  // Wraps past the end: with 3 riders, index 2 gives 3 >= 3 and goes to 0, while index 0 goes to
  // 1.
  currentPlayerIndex = currentPlayerIndex + 1 >= static_cast<int32_t>(players.size()) ? 0 : currentPlayerIndex + 1;
  ShowPlayer(currentPlayerIndex);
}

void PlayerSlectionUI::Previous() {
  if (players.empty()) return;
  // Wraps below the start: with 3 riders, index 0 gives -1 and goes to 2.
  currentPlayerIndex = currentPlayerIndex - 1 < 0 ? static_cast<int32_t>(players.size()) - 1 : currentPlayerIndex - 1;
  ShowPlayer(currentPlayerIndex);
}

void PlayerSlectionUI::Back() {
  if (UI* screens = ui) screens->ChangeMenuState(ScreenType::MainMenu);
}

void PlayerSlectionUI::Play() {
  SceneManager::LoadScene(kFirstLevelScene);
  if (UI* screens = ui) screens->ChangeMenuState(ScreenType::LevelLoading);
}

// --- widgets -------------------------------------------------------------------------------------

void SocialButton::OnEnable() {
  Listen(ButtonFB, this, &SocialButton::NoAction);
  Listen(ButtonInsta, this, &SocialButton::NoAction);
  Listen(ButtonYoutube, this, &SocialButton::NoAction);
}

// Mirrors OnEnable. Without the removal, each time the widget is enabled again another listener
// would pile up on the same buttons.
void SocialButton::OnDisable() {
  for (const Ref<Button>& button : {ButtonFB, ButtonInsta, ButtonYoutube})
    if (Button* b = button) b->onClick().RemoveListener(this, &SocialButton::NoAction);
}

void InfoButton::InfoButtonClicked() { ToggleFirstChild(gameObject()); }

// Growth is relative to the authored size: a control at 0.8 gets a target of 1.04. Only the x
// scale is read, and Update writes it to all three axes.
void ButtonEffect::Start() {
  touch = GetComponent<TouchController>();
  if (!touch) Log::Error("ButtonEffect on '" + gameObject()->name() + "' has no TouchController to follow");
  originalScale = currentScale = transform()->localScale().x;
  targetScale = kGrowth * originalScale;
}

// The step is per frame and not scaled by time, so the effect runs faster at a higher frame rate.
// Releasing midway shrinks from the size reached so far.
void ButtonEffect::Update() {
  const TouchController* control = touch;
  if (!control) return;
  if (control->isPressing) {
    currentScale = Mathf::Clamp(currentScale + kStepPerFrame, originalScale, targetScale);
  } else {
    // At the lower end Clamp returns originalScale itself, so this exact float comparison does
    // come true and a resting control is no longer rescaled.
    if (currentScale == originalScale) return;
    currentScale = Mathf::Clamp(currentScale - kStepPerFrame, originalScale, targetScale);
  }
  transform()->SetLocalScale(Vector3(currentScale, currentScale, currentScale));
}

void toMainMenu::Update() {
  if (Input::GetKeyDown(KeyCode::Escape)) SceneManager::LoadScene(kScene);
}

}  // namespace mtb
