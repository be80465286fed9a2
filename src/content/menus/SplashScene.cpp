/*
 * Builds the game's first scene: a title screen, the component that leads on to the main menu, the
 * project sync and the reminder notifications. The last three sit on separate objects outside the
 * canvas, so the visible part can change without touching them.
 */
#include "content/kit/KitWidgets.h"
#include "content/menus/MenuArt.h"
#include "content/menus/MenuScenes.h"
#include "crosspromo/Kivo_Initializer.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/Kivo_NotificationManager.h"
#include "screens/Kivo_SplashScreen.h"

namespace mtb::menu_scenes {

void BuildSplashScreen() {
  menu_art::MenuCamera();
  menu_art::SoundController();

  GameObject* canvas = widgets::ScreenCanvas("Canvas");
  widgets::Backdrop(widgets::FullPanel(canvas->transform(), "Background"), Color(0.05f, 0.07f, 0.1f, 1));
  widgets::Label(canvas->transform(), "Title", Application::productName(), {0, 40}, {900, 100}, 64);
  widgets::Label(canvas->transform(), "Company", Application::companyName(), {0, -60}, {900, 50}, 28);

  auto* splash = GameObject::Create("SplashScreen")->AddComponent<Kivo_SplashScreen>();
  // RegisterMenuScenes must have registered the main menu under this value's name before the
  // splash moves on to it.
  splash->NextScene = Scenes::MainMenu;
  splash->WaitTime = 3;

  // The project sync runs at every start of the game, from its first scene.
  GameObject::Create("Kivo_Initializer")->AddComponent<Kivo_Initializer>();

  auto* reminder = GameObject::Create("NotificationManager")->AddComponent<Kivo_NotificationManager>();
  reminder->TimeValue = 24;
  reminder->Title = Application::productName();
  // A text can be added or removed here without changing other code in this function. One of them
  // names the meadow course, so it depends on that course staying in the game.
  reminder->Messages = {
      "The ridge is waiting: one more run before dinner?",
      "Your rivals have been training. Time to show them the way down.",
      "New coins are out on the trail. Come and collect them!",
      "The meadow course is dry and fast today.",
      "Can you beat your best time? The clock is ready when you are.",
  };
}

}  // namespace mtb::menu_scenes
