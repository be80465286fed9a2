/*
 * Builds the main menu with its settings and exit dialogues, and binds most buttons straight to
 * methods of one Kivo_MainMenu component. Resetting progress takes a detour: the settings button
 * opens a confirmation panel, and that panel's Reset button leads to the menu's ResetGame. The
 * menu component is created before the buttons because they bind to it as their target.
 */
#include "content/kit/KitWidgets.h"
#include "content/menus/MenuArt.h"
#include "content/menus/MenuScenes.h"
#include "platform/core/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/Kivo_MainMenu.h"

namespace mtb::menu_scenes {
namespace {

// A reset throws away every level and rider won, so the settings screen asks first.
class ResetConfirmation final : public Behaviour {
 public:
  // BuildMainMenu sets both references after adding the component; the methods test them and skip
  // the step whose object is missing.
  Ref<Kivo_MainMenu> menu;
  Ref<GameObject> panel;

  void Ask() { Show(true); }
  void Cancel() { Show(false); }
  // The panel closes whether or not the menu was there to do the reset, so the question doesn't
  // stay open.
  void Confirm() {
    if (Kivo_MainMenu* m = menu) m->ResetGame();
    Show(false);
  }

 private:
  void Show(bool shown) {
    if (GameObject* p = panel) p->SetActive(shown);
  }
};

// Centres a titled panel on its parent and returns it for the caller to add buttons. Later
// siblings draw over earlier ones, so a dialogue has to be created after whatever it should cover.
RectTransform* Dialogue(Transform* parent, const char* name, const char* title, Vector2 size) {
  RectTransform* panel = widgets::Panel(parent, name, {0, 0}, size);
  widgets::Backdrop(panel, Color(0.08f, 0.1f, 0.14f, 0.96f));
  // The title's centre lies 50 below the top edge: a height of 520 puts it at 260 - 50 = 210, a
  // height of 300 at 100. The width leaves 20 free on either side.
  widgets::Label(panel->transform(), "Title", title, {0, size.y / 2 - 50}, {size.x - 40, 60}, 36);
  return panel;
}

}  // namespace

void BuildMainMenu() {
  menu_art::MenuCamera();
  menu_art::SoundController();

  GameObject* canvas = widgets::ScreenCanvas("Canvas");
  Transform* ui = canvas->transform();
  widgets::Backdrop(widgets::FullPanel(ui, "Background"), Color(0.1f, 0.2f, 0.15f, 1))->raycastTarget = false;
  widgets::Label(ui, "Title", Application::productName(), {0, 280}, {900, 90}, 60);

  auto* menu = GameObject::Create("MainMenu")->AddComponent<Kivo_MainMenu>();
  menu->NextScene = Scenes::LevelSelection;
  menu->EnableLoadingScreen = false;
  menu->EnableSurvivalMode = true;
  menu->SurvivalModeScene = Scenes::PlayerSelection;  // survival picks a rider first
  menu->ShareMessage = "Race down the ridge with me!";

  using M = Kivo_MainMenu;
  menu_art::ActionButton(ui, "PlayLevelsMode", "Play", {0, 120}, menu, &M::PlayLevelsMode, {320, 80});
  menu_art::ActionButton(ui, "PlaySurvivalMode", "Survival", {0, 20}, menu, &M::PlaySurvivalMode, {320, 70});
  menu_art::ActionButton(ui, "OpenSettingsScreen", "Settings", {0, -70}, menu, &M::OpenSettingsScreen);
  menu_art::ActionButton(ui, "ShareGame", "Share", {-450, -200}, menu, &M::ShareGame, {180, 60});
  menu_art::ActionButton(ui, "RateGame", "Rate", {-250, -200}, menu, &M::RateGame, {180, 60});
  menu_art::ActionButton(ui, "OpenMoreGames", "More games", {-50, -200}, menu, &M::OpenMoreGames, {200, 60});
  menu_art::ActionButton(ui, "PrivacyDialogue", "Privacy", {160, -200}, menu, &M::PrivacyDialogue, {180, 60});
  menu_art::ActionButton(ui, "Facebook", "f", {-120, -300}, menu, &M::Facebook, {80, 60});
  menu_art::ActionButton(ui, "Instagram", "ig", {0, -300}, menu, &M::Instagram, {80, 60});
  menu_art::ActionButton(ui, "Youtube", "yt", {120, -300}, menu, &M::Youtube, {80, 60});
  menu_art::ActionButton(ui, "OpenExitScreen", "Quit", {520, 300}, menu, &M::OpenExitScreen, {160, 60});

  RectTransform* settings = Dialogue(ui, "SettingsScreen", "Settings", {620, 520});
  Transform* s = settings->transform();
  menu->SettingsScreen = settings->gameObject();
  menu->MusicpriteOn = menu_art::FlatSprite("MusicOn", Color(0.3f, 0.75f, 0.35f, 1));
  menu->MusicSpriteOff = menu_art::FlatSprite("MusicOff", Color(0.45f, 0.45f, 0.45f, 1));
  menu->SFXSpriteOn = menu_art::FlatSprite("SFXOn", Color(0.3f, 0.75f, 0.35f, 1));
  menu->SFXSpriteOff = menu_art::FlatSprite("SFXOff", Color(0.45f, 0.45f, 0.45f, 1));
  Button* music = menu_art::ActionButton(s, "ToggleMusic", "Music", {-130, 110}, menu, &M::ToggleMusic, {220, 70});
  // The menu gets the button's own background image, so a change of its sprite shows on the button
  // itself.
  menu->MusicImage = music->gameObject()->GetComponent<Image>();
  Button* sfx = menu_art::ActionButton(s, "ToggleSFX", "Sound", {130, 110}, menu, &M::ToggleSFX, {220, 70});
  menu->SFXSImage = sfx->gameObject()->GetComponent<Image>();
  auto* reset = settings->gameObject()->AddComponent<ResetConfirmation>();
  reset->menu = menu;
  menu_art::ActionButton(s, "ResetProgress", "Reset progress", {0, 10}, reset, &ResetConfirmation::Ask, {320, 60});
  menu_art::ActionButton(s, "CloseSettingsScreen", "Close", {0, -190}, menu, &M::CloseSettingsScreen);
  // A child of the settings panel rather than of the canvas, so hiding the settings hides the
  // question too. It is made after the other settings controls so that it lies over them.
  RectTransform* confirm = Dialogue(s, "ResetConfirm", "Reset all progress?", {560, 300});
  reset->panel = confirm->gameObject();
  menu_art::ActionButton(confirm->transform(), "ResetGame", "Reset", {-130, -70}, reset, &ResetConfirmation::Confirm,
                         {220, 60});
  menu_art::ActionButton(confirm->transform(), "CancelReset", "Keep", {130, -70}, reset, &ResetConfirmation::Cancel,
                         {220, 60});
  // The question starts hidden and appears when Ask switches it on; its buttons are wired by then.
  confirm->gameObject()->SetActive(false);

  RectTransform* exit = Dialogue(ui, "ExitScreen", "Leave the game?", {560, 300});
  menu->ExitScreen = exit->gameObject();
  // The Quit button in the menu's corner just opens this dialogue; this one is bound to ExitGame.
  menu_art::ActionButton(exit->transform(), "ExitGame", "Quit", {-130, -70}, menu, &M::ExitGame, {220, 60});
  menu_art::ActionButton(exit->transform(), "CloseExitScreen", "Stay", {130, -70}, menu, &M::CloseExitScreen, {220, 60});
}

}  // namespace mtb::menu_scenes
