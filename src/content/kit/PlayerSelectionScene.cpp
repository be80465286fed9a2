/*
 * Lays out the rider selection screen in code and hands it to a Kivo_PlayerSelection component,
 * which handles choosing, playing and going back. Build loads the roster before the widgets
 * because both the number of attribute bars and the stage models depend on it. The widgets are
 * gathered in one Selection_UI value that is given to the component together with an entry for
 * each rider, and the buttons are connected last, once their target exists. If the roster cannot
 * be read, the screen is still built, with no bars and no riders.
 */
#include "content/kit/PlayerSelectionScene.h"

#include "bike/RotateAround.h"
#include "content/KitSoundController.h"
#include "content/bike/Shapes.h"
#include "content/kit/KitWidgets.h"
#include "content/kit/RiderRoster.h"
#include "content/kit/StoreTemplate.h"
#include "kit/Kivo_PlayerSelection.h"
#include "kit/Kivo_StoreManager.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mtb {
namespace {

// The store lives on its own persistent object; the screen's button reaches whichever is live.
class StoreButton final : public Behaviour {
 public:
  // The store is looked up at the press and not kept from Build, so no pointer to it can go stale
  // here. Without a store the press only logs a warning.
  void Open() {
    if (Kivo_StoreManager* store = Kivo_StoreManager::Instance()) store->OpenStore(true);
    else Log::Warning("StoreManager Instace not found !");
  }
};

// One box of the stage model: `size` metres at `position` (the bike's frame: z forward), tilted
// `pitch` degrees forward about its own x axis.
void StagePart(GameObject* model, const char* name, Vector3 position, Vector3 size, const Color& color,
               float pitch = 0) {
  GameObject* part = GameObject::Create(name, model->transform());
  part->transform()->SetLocalPosition(position);
  part->transform()->SetLocalEulerAngles(Vector3(pitch, 0, 0));
  Shapes::AddBox(part, size, color);
}

// The rider in the saddle, leaning to the bars, on a bike of frame, fork, bars and wheels.
GameObject* StageModel(Transform* stage, const RiderEntry& rider) {
  // Only the object's name and the jersey colour come from the roster entry; the shapes are the
  // same for each rider, whichever bike the entry names.
  GameObject* model = GameObject::Create("Stage " + rider.name, stage);
  const Color metal(0.2f, 0.2f, 0.2f, 1), shorts(0.12f, 0.12f, 0.15f, 1), skin(0.85f, 0.7f, 0.55f, 1);
  StagePart(model, "Frame", {0, 0.55f, 0}, {0.08f, 0.1f, 1.1f}, metal);
  // The negative pitch leans the top back towards the rider. Half of the 0.6 m length at 15
  // degrees shifts each end by about 0.08 m, so the lower end lands near z 0.58, y 0.33, close to
  // the front wheel's centre at z 0.55, y 0.35.
  StagePart(model, "Fork", {0, 0.62f, 0.5f}, {0.06f, 0.6f, 0.06f}, metal, -15);
  StagePart(model, "Bars", {0, 0.95f, 0.45f}, {0.62f, 0.05f, 0.05f}, metal);
  StagePart(model, "Seat", {0, 0.88f, -0.2f}, {0.12f, 0.05f, 0.26f}, metal);
  StagePart(model, "Body", {0, 1.2f, -0.05f}, {0.4f, 0.62f, 0.26f}, rider.jersey, 25);
  StagePart(model, "Helmet", {0, 1.62f, 0.12f}, {0.26f, 0.24f, 0.32f}, Color(0.92f, 0.92f, 0.95f, 1));
  StagePart(model, "Face", {0, 1.5f, 0.18f}, {0.2f, 0.12f, 0.2f}, skin);
  // The side is the sign of x, so one set of numbers serves both halves. It also signs the legs'
  // pitch: -12 degrees on the left and 12 on the right, which sets the legs apart as on pedals.
  for (float side : {-1.0f, 1.0f}) {
    StagePart(model, side < 0 ? "Left Arm" : "Right Arm", {0.22f * side, 1.2f, 0.28f}, {0.08f, 0.08f, 0.42f},
              rider.jersey, 40);
    StagePart(model, side < 0 ? "Left Leg" : "Right Leg", {0.12f * side, 0.68f, -0.05f}, {0.12f, 0.5f, 0.14f},
              shorts, side * 12);
  }
  for (float z : {-0.55f, 0.55f}) {
    GameObject* wheel = GameObject::Create(z < 0 ? "Rear Wheel" : "Front Wheel", model->transform());
    // The centre's height and the wheel's size are both 0.35, to stand the wheel on the model's y
    // 0; change them together.
    wheel->transform()->SetLocalPosition(Vector3(0, 0.35f, z));
    Shapes::AddWheel(wheel, 0.35f);
  }
  // The rider on show turns slowly on the spot, so the whole bike is seen from every side.
  auto* turntable = model->AddComponent<RotateAround>();
  turntable->axis = AroundAxis::Y;
  // At 20 degrees per second a full turn takes 18 seconds. The component sits on the model's root,
  // so the parts turn with it as one.
  turntable->angle = PlayerSelectionScene::kTurntableDegreesPerSecond;
  return model;
}

}  // namespace

void PlayerSelectionScene::Build() {
  // Sound and store are optional here: when a template is not found, the scene is built without
  // it.
  if (const Prefab* sound = Resources::LoadPrefab(KitSoundController::kTemplatePath)) Object::Instantiate(*sound);
  if (const Prefab* store = Resources::LoadPrefab(StoreTemplate::kTemplatePath)) Object::Instantiate(*store);

  GameObject* cameraObject = GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->AddComponent<Camera>();
  // A little above the rider's head, so the helmet stays clear of the attribute bars.
  cameraObject->transform()->SetPosition(Vector3(0, 1.7f, -4));

  std::string error;
  std::optional<RiderRoster> roster = RiderRoster::Load(error);
  if (!roster) Log::Error("The rider selection has no riders: " + error);

  GameObject* canvas = widgets::ScreenCanvas("Canvas");
  Transform* ui = canvas->transform();
  // Collects the widgets the selection works with. It is assigned to SelectionUI further down, so
  // a widget added to it after that assignment would not reach the component.
  Kivo_PlayerSelection::Selection_UI face;
  widgets::Label(ui, "Title", "Choose your rider", {0, 320}, {700, 60}, 40);
  face.PlayerName = widgets::Label(ui, "PlayerName", "", {0, 250}, {500, 50}, 34);
  face.CoinsAmount = widgets::Label(ui, "Coins", "0", {520, 320}, {200, 50}, 28);
  const size_t bars = roster ? roster->attributeNames.size() : 0;
  for (size_t i = 0; i < bars; ++i) {
    // Rows go down by 50 pixels: 160, 110, 60, 10. A fifth would sit at -40 and run into the info
    // panel, whose top edge is at -25. Bars are pushed in the order of attributeNames, the same
    // order as each rider's attribute values.
    const float y = 160 - 50.0f * static_cast<float>(i);
    widgets::Label(ui, roster->attributeNames[i], roster->attributeNames[i], {-380, y}, {200, 40});
    face.AtrributeFillBars.push_back(widgets::FillBar(ui, "Bar " + roster->attributeNames[i], {-130, y}, {260, 24}));
  }
  RectTransform* info = widgets::Panel(ui, "PlayerInfo", {0, -60}, {640, 70});
  widgets::Backdrop(info, Color(0, 0, 0, 0.6f))->raycastTarget = false;
  face.PlayerInfoObject = info->gameObject();
  face.PlayerInfoText = widgets::Label(info->transform(), "PlayerInfoText", "", {0, 0}, {620, 60});
  Button* buy = widgets::TextButton(ui, "PurchaseButton_Virtual", "Buy", {0, -150}, {260, 60});
  // Moves the caption left to make room for the price, which spans x 15 to 125 inside the button's
  // half width of 130. The lookup depends on TextButton naming its caption child "Label".
  buy->transform()->Find("Label")->GetComponent<RectTransform>()->SetAnchoredPosition({-50, 0});
  face.PurchaseButton_Virtual = buy;
  face.PurchaseAmount_Virtual = widgets::Label(buy->transform(), "Price", "", {70, 0}, {110, 50});
  face.PreviousPlayer = widgets::TextButton(ui, "PreviousPlayer", "<", {-520, 0}, {90, 90});
  face.NextPlayer = widgets::TextButton(ui, "NextPlayer", ">", {520, 0}, {90, 90});
  face.PlayLevel = widgets::TextButton(ui, "PlayLevel", "Play", {420, -300});
  // A controller's A rides with the rider on show; it never buys one.
  canvas->GetComponent<Canvas>()->defaultButtons = {face.PlayLevel};
  Button* back = widgets::TextButton(ui, "BackButton", "Back", {-420, -300});
  Button* openStore = widgets::TextButton(ui, "OpenStore", "Store", {520, 240}, {160, 50});

  GameObject* stage = GameObject::Create("Stage");
  // Side on to the camera, so the rider and the whole bike show, standing on a floor.
  stage->transform()->SetEulerAngles(Vector3(0, 90, 0));
  if (RenderSystem::IsDrawing()) {
    GameObject* floor = GameObject::Create("Floor", stage->transform());
    // Half of the 0.06 thickness below zero, so the floor's top face is level with the stage's y
    // 0. It is scenery only, and is left out when nothing is drawn.
    floor->transform()->SetLocalPosition(Vector3(0, -0.03f, 0));
    Shapes::AddBox(floor, Vector3(80, 0.06f, 80), Color(0.4f, 0.5f, 0.33f));
  }
  auto* selection = GameObject::Create("PlayerSelection")->AddComponent<Kivo_PlayerSelection>();
  selection->PreviousScene = Scenes::LevelSelection;
  selection->NextScene = Scenes::GamePlay;
  selection->EnableLoadingScreen = true;
  selection->SelectionUI = face;
  if (roster)
    for (const RiderEntry& entry : roster->riders) {
      // Entries keep the roster's order, which the save's player data follows too, so reordering
      // them here would mix up the riders. The models all stand on the same spot of the stage,
      // which works because only one is shown at a time.
      Kivo_PlayerSelection::PlayerAttributes rider;
      rider.PlayerName = entry.name;
      rider.PlayerObject = StageModel(stage->transform(), entry);
      rider.PlayerInfo = entry.info;
      rider.Attributes = entry.attributes;
      rider.PurchaseType = entry.purchase;
      rider.VirtualItemPrice = entry.price;
      rider.LevelRequired = entry.levelRequired;
      selection->Players.push_back(rider);
    }

  face.PreviousPlayer->onClick().AddPersistentListener(selection, &Kivo_PlayerSelection::SelectPrevious);
  face.NextPlayer->onClick().AddPersistentListener(selection, &Kivo_PlayerSelection::SelectNext);
  face.PlayLevel->onClick().AddPersistentListener(selection, &Kivo_PlayerSelection::NextButton);
  back->onClick().AddPersistentListener(selection, &Kivo_PlayerSelection::BackButton);
  // The listener needs an object to call, so the component is put on the button's own object and
  // shares its lifetime.
  auto* storeButton = openStore->gameObject()->AddComponent<StoreButton>();
  openStore->onClick().AddPersistentListener(storeButton, &StoreButton::Open);
}

void PlayerSelectionScene::Register() { SceneManager::Register(kSceneName, [] { Build(); }); }

}  // namespace mtb
