/*
 * Builds a front end that keeps its screens in one scene: the front page, the rider picker and the
 * loading page are full-size panels under one canvas. The UI component on the canvas holds a table
 * from screen type to panel, and the scripts of the front page and the picker get a reference to
 * it. The table is filled last, when the three panels exist.
 */
#include <optional>
#include <string>

#include "content/kit/KitWidgets.h"
#include "content/kit/RiderRoster.h"
#include "content/menus/MenuArt.h"
#include "content/menus/MenuScenes.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/menus/MainMenuUI.h"
#include "screens/menus/MenuWidgets.h"
#include "screens/menus/PlayerSlectionUI.h"
#include "screens/menus/UI.h"

namespace mtb::menu_scenes {
namespace {

// The coloured background lets presses through; buttons placed on the panel still receive theirs.
RectTransform* Screen(Transform* parent, const char* name, const Color& color) {
  RectTransform* panel = widgets::FullPanel(parent, name);
  widgets::Backdrop(panel, color)->raycastTarget = false;
  return panel;
}

}  // namespace

void BuildTrelkMainMenu() {
  menu_art::MenuCamera();

  GameObject* canvas = widgets::ScreenCanvas("Canvas");
  Transform* root = canvas->transform();
  auto* ui = canvas->AddComponent<UI>();
  // The starting state has to match an entry in the screens table filled at the end of this
  // function.
  ui->currentState = ScreenType::MainMenu;

  // The front screen.
  RectTransform* front = Screen(root, "MainMenuScreen", Color(0.12f, 0.18f, 0.12f, 1));
  Transform* f = front->transform();
  widgets::Label(f, "Title", Application::productName(), {0, 260}, {900, 90}, 60);
  auto* menu = front->gameObject()->AddComponent<MainMenuUI>();
  menu->ui = ui;
  menu->PlayButton = widgets::TextButton(f, "PlayButton", "Play", {0, 60}, {320, 90});
  menu->InfoButton = widgets::TextButton(f, "InfoButton", "i", {520, 300}, {70, 70});
  // The info button's first child is what it shows and hides; its caption comes after.
  RectTransform* info = widgets::Panel(menu->InfoButton->transform(), "InfoPanel", {-300, -160}, {560, 200});
  // The button has its caption as a child already, so without this move the panel would come after
  // it and the caption would be the child that is toggled.
  info->transform()->SetSiblingIndex(0);
  widgets::Backdrop(info, Color(0, 0, 0, 0.8f))->raycastTarget = false;
  widgets::Label(info->transform(), "InfoText", "Steer with the arrows, pedal and brake on the right. Esc pauses.",
                 {0, 0}, {540, 180}, 22);
  info->gameObject()->SetActive(false);
  menu->RateButton = widgets::TextButton(f, "RateButton", "Rate", {-220, -120}, {180, 60});
  menu->MoreButton = widgets::TextButton(f, "MoreButton", "More", {0, -120}, {180, 60});
  menu->PrivacyButton = widgets::TextButton(f, "PrivacyButton", "Privacy", {220, -120}, {180, 60});
  // The links have a script of their own on this group panel, and their x positions count from the
  // group's centre.
  RectTransform* social = widgets::Panel(f, "SocialButton", {0, -240}, {400, 80});
  auto* links = social->gameObject()->AddComponent<SocialButton>();
  links->ButtonFB = widgets::TextButton(social->transform(), "ButtonFB", "f", {-120, 0}, {80, 60});
  links->ButtonInsta = widgets::TextButton(social->transform(), "ButtonInsta", "ig", {0, 0}, {80, 60});
  links->ButtonYoutube = widgets::TextButton(social->transform(), "ButtonYoutube", "yt", {120, 0}, {80, 60});

  // The rider picker; the back key returns to the front screen.
  RectTransform* picker = Screen(root, "PlayerSlectionScreen", Color(0.12f, 0.14f, 0.2f, 1));
  Transform* p = picker->transform();
  // It sits on the picker rather than on the canvas, so the back key is handled while the picker
  // is active and not on the other screens.
  picker->gameObject()->AddComponent<toMainMenu>();
  widgets::Label(p, "Title", "Pick your rider", {0, 300}, {800, 70}, 44);
  auto* riders = picker->gameObject()->AddComponent<PlayerSlectionUI>();
  riders->ui = ui;
  riders->CoinText = widgets::Label(p, "CoinText", "0", {520, 300}, {200, 60}, 30);
  RectTransform* picture = widgets::Panel(p, "player", {0, 60}, {260, 260});
  // White leaves a rider's sprite in its own colours, since the image colour is multiplied into
  // the sprite.
  riders->player = widgets::Backdrop(picture, Color(1, 1, 1, 1));
  riders->player->raycastTarget = false;
  riders->ButtonPrev = widgets::TextButton(p, "ButtonPrev", "<", {-300, 60}, {90, 90});
  riders->ButtonNext = widgets::TextButton(p, "ButtonNext", ">", {300, 60}, {90, 90});
  riders->ButtonBuy = widgets::TextButton(p, "ButtonBuy", "Buy", {0, -140}, {260, 60});
  // A child of the buy button, so the price disappears together with the button.
  riders->priceText = widgets::Label(riders->ButtonBuy->transform(), "priceText", "", {90, 0}, {100, 50});
  riders->ButtonBack = widgets::TextButton(p, "ButtonBack", "Back", {-420, -300});
  riders->ButtonPlay = widgets::TextButton(p, "ButtonPlay", "Play", {420, -300});
  std::string error;
  // A roster that can't be loaded leaves the player list empty, and the rest of the scene is still
  // built.
  if (std::optional<RiderRoster> roster = RiderRoster::Load(error)) {
    for (const RiderEntry& entry : roster->riders) {
      PlayerSlectionUI::Player rider;
      rider.name = entry.name;
      rider.player = menu_art::FlatSprite(entry.name, entry.jersey);
      rider.price = entry.price;
      // A rider whose purchase type is None counts as owned from the start; the price plays no
      // part in this.
      rider.isPurchsed = entry.purchase == ItemPurchaseTypes::None;
      riders->players.push_back(rider);
    }
  } else {
    Log::Error("The rider picker has no riders: " + error);
  }

  RectTransform* loading = Screen(root, "LevelLoadingScreen", Color(0, 0, 0, 1));
  widgets::Label(loading->transform(), "Caption", "Loading...", {0, 0}, {600, 80}, 48);

  // A new screen needs a panel, a ScreenType value and an entry here; without the entry, UI has no
  // panel listed for that type.
  ui->screens = {{ScreenType::MainMenu, front->gameObject()},
                 {ScreenType::PlayerSlection, picker->gameObject()},
                 {ScreenType::LevelLoading, loading->gameObject()}};
}

}  // namespace mtb::menu_scenes
