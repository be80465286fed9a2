/*
 * Builds the loading screen: a bar that fills from one side and a turning icon, both handed to one
 * Kivo_LoadingScreen component that is set to the bar type. The bar and the icon share the same
 * centre. The icon turns through its own small behaviour, independent of the loading progress.
 */
#include "content/kit/KitWidgets.h"
#include "content/menus/MenuArt.h"
#include "content/menus/MenuScenes.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/Kivo_LoadingScreen.h"

namespace mtb::menu_scenes {
namespace {

// Turns the loading icon at a steady rate of real time, so it spins while the game is paused.
class SpinIcon final : public Behaviour {
 public:
  // One full turn takes 360 / 270, about 1.33 seconds; the sign sets the direction.
  float degreesPerSecond = -270;
  void Update() override {
    Transform* t = transform();
    // Scaling by the frame's time keeps the speed equal at different frame rates: a frame of 1/60
    // second turns the icon by 4.5 degrees.
    t->SetLocalEulerAngles(t->localEulerAngles() + Vector3(0, 0, degreesPerSecond * Time::unscaledDeltaTime()));
  }
};

}  // namespace

void BuildLoadingScreen() {
  menu_art::MenuCamera();
  menu_art::SoundController();

  GameObject* canvas = widgets::ScreenCanvas("Canvas");
  Transform* ui = canvas->transform();
  widgets::Backdrop(widgets::FullPanel(ui, "Background"), Color(0.05f, 0.07f, 0.1f, 1));
  widgets::Label(ui, "Title", "Loading", {0, 80}, {600, 80}, 48);

  RectTransform* bar = widgets::Panel(ui, "LoadingBar", {0, -60}, {700, 36});
  widgets::Backdrop(bar, Color(0.15f, 0.15f, 0.15f, 1))->raycastTarget = false;
  Image* fill = widgets::Backdrop(widgets::FullPanel(bar->transform(), "LoadingBarFill"), Color(0.35f, 0.8f, 0.35f, 1));
  // A filled image shows a share of its width set by its fill amount, so progress can change
  // without resizing the rectangle.
  fill->type = Image::Type::Filled;
  fill->fillMethod = Image::FillMethod::Horizontal;
  fill->raycastTarget = false;

  RectTransform* icon = widgets::Panel(ui, "LoadingIcon", {0, -60}, {80, 80});
  Image* wheel = widgets::Backdrop(icon, Color(0.9f, 0.9f, 0.9f, 1));
  wheel->SetSprite(menu_art::FlatSprite("LoadingWheel", Color(0.9f, 0.9f, 0.9f, 1)));
  wheel->raycastTarget = false;
  icon->gameObject()->AddComponent<SpinIcon>();

  auto* loading = GameObject::Create("LoadingScreen")->AddComponent<Kivo_LoadingScreen>();
  loading->LoadingType = LoadingTypes::Bar;
  loading->DelayTime = 3;
  loading->LoadingBar = bar->gameObject();
  loading->LoadingBarFill = fill;
  loading->LoadingIcon = icon->gameObject();
}

}  // namespace mtb::menu_scenes
