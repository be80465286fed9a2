#include "content/kit/KitWidgets.h"
#include "content/menus/MenuArt.h"
#include "content/menus/MenuScenes.h"
#include "platform/core/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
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
  // Closing the settings drops an unanswered question: it never greets the next opening.
  void OnDisable() override { Show(false); }
  void Cancel() { Show(false); }
  void Confirm() {
    if (Kivo_MainMenu* m = menu) m->ResetGame();
    Show(false);
  }

 private:
  void Show(bool shown) {
    if (GameObject* p = panel) p->SetActive(shown);
  }
};

// A dialogue box over a shade that dims the whole screen and takes every click beside the box,
// so nothing behind it is pressed while it is open. The shade is the object shown and hidden
// (it carries the dialogue's name); the box is returned for the dialogue's contents.
RectTransform* Dialogue(Transform* parent, const char* name, const char* title, Vector2 size) {
  RectTransform* shade = widgets::FullPanel(parent, name);
  widgets::Backdrop(shade, Color(0, 0, 0, 0.6f));
  RectTransform* box = widgets::Panel(shade->transform(), "Box", {0, 0}, size);
  widgets::Backdrop(box, Color(0.12f, 0.16f, 0.22f, 1));
  widgets::Label(box->transform(), "Title", title, {0, size.y / 2 - 50}, {size.x - 40, 60}, 36);
  return box;
}

GameObject* ShownObjectOf(RectTransform* dialogueBox) { return dialogueBox->transform()->parent()->gameObject(); }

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
  Button* play = menu_art::ActionButton(ui, "PlayLevelsMode", "Play", {0, 120}, menu, &M::PlayLevelsMode, {320, 80});
  menu_art::ActionButton(ui, "PlaySurvivalMode", "Survival", {0, 20}, menu, &M::PlaySurvivalMode, {320, 70});
  menu_art::ActionButton(ui, "OpenSettingsScreen", "Settings", {0, -70}, menu, &M::OpenSettingsScreen);
  // The secondary row: equal buttons, evenly spaced and centred under the main column.
  constexpr float kRowWidth = 200, kRowGap = 30;  // canvas units
  auto rowX = [&](int i) { return (static_cast<float>(i) - 1.5f) * (kRowWidth + kRowGap); };
  menu_art::ActionButton(ui, "ShareGame", "Share", {rowX(0), -200}, menu, &M::ShareGame, {kRowWidth, 60});
  menu_art::ActionButton(ui, "RateGame", "Rate", {rowX(1), -200}, menu, &M::RateGame, {kRowWidth, 60});
  menu_art::ActionButton(ui, "OpenMoreGames", "More games", {rowX(2), -200}, menu, &M::OpenMoreGames, {kRowWidth, 60});
  menu_art::ActionButton(ui, "PrivacyDialogue", "Privacy", {rowX(3), -200}, menu, &M::PrivacyDialogue, {kRowWidth, 60});
  menu_art::ActionButton(ui, "Facebook", "f", {-120, -300}, menu, &M::Facebook, {80, 60});
  menu_art::ActionButton(ui, "Instagram", "ig", {0, -300}, menu, &M::Instagram, {80, 60});
  menu_art::ActionButton(ui, "Youtube", "yt", {120, -300}, menu, &M::Youtube, {80, 60});
  menu_art::ActionButton(ui, "OpenExitScreen", "Quit", {520, 300}, menu, &M::OpenExitScreen, {160, 60});

  RectTransform* settings = Dialogue(ui, "SettingsScreen", "Settings", {620, 520});
  Transform* s = settings->transform();
  menu->SettingsScreen = ShownObjectOf(settings);
  menu->MusicpriteOn = menu_art::FlatSprite("MusicOn", Color(0.3f, 0.75f, 0.35f, 1));
  menu->MusicSpriteOff = menu_art::FlatSprite("MusicOff", Color(0.45f, 0.45f, 0.45f, 1));
  menu->SFXSpriteOn = menu_art::FlatSprite("SFXOn", Color(0.3f, 0.75f, 0.35f, 1));
  menu->SFXSpriteOff = menu_art::FlatSprite("SFXOff", Color(0.45f, 0.45f, 0.45f, 1));
  Button* music = menu_art::ActionButton(s, "ToggleMusic", "Music", {-130, 110}, menu, &M::ToggleMusic, {220, 70});
  menu->MusicImage = music->gameObject()->GetComponent<Image>();
  Button* sfx = menu_art::ActionButton(s, "ToggleSFX", "Sound", {130, 110}, menu, &M::ToggleSFX, {220, 70});
  menu->SFXSImage = sfx->gameObject()->GetComponent<Image>();
  auto* reset = settings->gameObject()->AddComponent<ResetConfirmation>();
  reset->menu = menu;
  menu_art::ActionButton(s, "ResetProgress", "Reset progress", {0, 10}, reset, &ResetConfirmation::Ask, {320, 60});
  Button* closeSettings = menu_art::ActionButton(s, "CloseSettingsScreen", "Close", {0, -190}, menu, &M::CloseSettingsScreen);
  RectTransform* confirm = Dialogue(ui, "ResetConfirm", "Reset all progress?", {560, 240});
  reset->panel = ShownObjectOf(confirm);
  menu_art::ActionButton(confirm->transform(), "ResetGame", "Reset", {-130, -50}, reset, &ResetConfirmation::Confirm,
                         {220, 60});
  Button* keep = menu_art::ActionButton(confirm->transform(), "CancelReset", "Keep", {130, -50}, reset,
                                        &ResetConfirmation::Cancel, {220, 60});
  ShownObjectOf(confirm)->SetActive(false);

  RectTransform* exit = Dialogue(ui, "ExitScreen", "Leave the game?", {560, 240});
  menu->ExitScreen = ShownObjectOf(exit);
  Button* quit = menu_art::ActionButton(exit->transform(), "ExitGame", "Quit", {-130, -50}, menu, &M::ExitGame, {220, 60});
  menu_art::ActionButton(exit->transform(), "CloseExitScreen", "Stay", {130, -50}, menu, &M::CloseExitScreen, {220, 60});

  // Return (a controller's A) answers the dialogue on top, and Play only while none is open: the
  // exit question by leaving, the reset question by keeping the progress, the settings by closing.
  canvas->GetComponent<Canvas>()->defaultButtons = {quit, keep, closeSettings, play};
}

}  // namespace mtb::menu_scenes
