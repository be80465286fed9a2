#include "content/kit/FirstRideTutorial.h"

#include <iterator>
#include <string>

#include "bike/MobileInputController.h"
#include "bike/TouchController.h"
#include "content/kit/KitWidgets.h"
#include "kit/GameManager.h"
#include "kit/Kivo_GameController.h"
#include "kit/SaveData.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/math/Color.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/tutorial/GameTutorial.h"

namespace mtb {
namespace {

// One card per driving control, in the order a rider needs them, told in the words of the input
// the player holds: keys, a controller's sticks and triggers, or the on-screen buttons.
struct Card {
  const char* name;
  const char* keyboard;
  const char* gamepad;
  const char* touch;
  Ref<TouchController> MobileInputController::*control;
};

const Card kCards[] = {
    {"Pedal", "Hold Up or W to pedal. The longer you hold it, the harder you push.",
     "Pull the right trigger to pedal. The further you pull, the harder you push.",
     "Hold this button to pedal. The longer you hold it, the harder you push.", &MobileInputController::Race},
    {"Steer Left", "Hold Left or A to steer left.", "Push the left stick left to steer left.",
     "Hold this button to steer left.", &MobileInputController::SteerLeft},
    {"Steer Right", "Hold Right or D to steer right. Steering turns less the faster you ride.",
     "Push the left stick right to steer right. Steering turns less the faster you ride.",
     "Hold this button to steer right. Steering turns less the faster you ride.", &MobileInputController::SteerRight},
    {"Brake", "Hold X to brake: the rear wheel locks and slides.",
     "Pull the left trigger to brake: the rear wheel locks and slides.",
     "Hold this button to brake: the rear wheel locks and slides.", &MobileInputController::Brake},
};

}  // namespace

FirstRideTutorial* FirstRideTutorial::CreateGate() {
  return GameObject::Create("FirstRideTutorial")->AddComponent<FirstRideTutorial>();
}

FirstRideTutorial::InputKind FirstRideTutorial::ActiveInput() {
  if (Application::isMobilePlatform()) return InputKind::Touch;
  if (Input::gamepadConnected()) return InputKind::Gamepad;
  return InputKind::Keyboard;
}

const char* FirstRideTutorial::CardText(size_t card, InputKind input) {
  if (card >= std::size(kCards)) return "";
  const Card& c = kCards[card];
  switch (input) {
    case InputKind::Gamepad: return c.gamepad;
    case InputKind::Touch: return c.touch;
    case InputKind::Keyboard: break;
  }
  return c.keyboard;
}

void FirstRideTutorial::Build(Kivo_GameController* controller, GameObject* level1Root,
                              std::vector<MobileInputController*> riders) {
  controller_ = controller;
  for (MobileInputController* rider : riders) riders_.emplace_back(rider);

  // Above the gameplay interface and the drive buttons, which it lifts above its dimming panel.
  GameObject* canvas = widgets::ScreenCanvas("Tutorial", 30);
  canvas->SetActive(false);
  canvas->transform()->SetParent(level1Root->transform(), false);
  auto* tutorial = canvas->AddComponent<GameTutorial>();
  tutorial->TimeScale = 0;  // play waits while a card is read
  tutorial->InstructionDelay = 1;
  RectTransform* panel = widgets::FullPanel(canvas->transform(), "TutorialPanel");
  widgets::Backdrop(panel, Color(0, 0, 0, 0.6f))->raycastTarget = false;
  tutorial->TutorialPanel = panel->gameObject();

  Button* last = nullptr;
  for (const Card& card : kCards) {
    // Under the panel, so that hiding the panel at a dismissal hides the card with it.
    RectTransform* box = widgets::Panel(panel->transform(), std::string("Card ") + card.name, {0, 160}, {700, 170});
    widgets::Backdrop(box, Color(0.1f, 0.2f, 0.35f, 0.95f));
    texts_.emplace_back(widgets::Label(box->transform(), "Text", card.keyboard, {0, 30}, {660, 90}, 26));
    last = widgets::TextButton(box->transform(), "Got it", "Got it", {0, -50}, {200, 50});
    GameTutorial::Tutorial entry;
    entry.Instruction = box->gameObject();
    tutorial->Instructions.push_back(entry);
  }
  tutorial->SpecifyIndex();
  if (last) last->onClick().AddPersistentListener(this, &FirstRideTutorial::MarkSeen);
  tutorial_ = tutorial;
}

void FirstRideTutorial::Awake() {
  // The save decides, and the level controller loads it right after this anyway.
  GameManager::Instance().InitializeGame();
  Kivo_GameController* controller = controller_;
  const bool freshSave = SaveData::Instance && SaveData::Instance->Level == 1;
  due_ = tutorial_ && controller && !controller->Levels.empty() && freshSave && !PlayerPrefs::HasKey(kSeenKey);
  if (!due_) {
    if (GameTutorial* tutorial = tutorial_) Object::Destroy(tutorial->gameObject());
    return;
  }
  // Reported by the tutorial's last card; the race is the objective after it.
  ObjectivesInfo learn;
  learn.Instruction = kObjective;
  std::vector<ObjectivesInfo>& objectives = controller->Levels.front().Objectives;
  objectives.insert(objectives.begin(), std::move(learn));
}

void FirstRideTutorial::Update() {
  if (!due_) return;
  if (started_) {
    // A controller plugged in (or pulled out) mid-tutorial changes the words at once.
    if (const InputKind input = ActiveInput(); input != shownFor_) ShowTexts(input);
    return;
  }
  GameTutorial* tutorial = tutorial_;
  Kivo_GameController* controller = controller_;
  if (!tutorial || !controller) return;  // another level is played: level 1 and its cards are gone
  GameObject* level = tutorial->transform()->parent()->gameObject();
  if (!level->activeInHierarchy() || controller->IsSurvivalMode()) return;
  if (GameObject* brief = controller->Interface.LevelBrief; brief && brief->activeInHierarchy()) return;

  started_ = true;
  const int rider = controller->currentPlayer - 1;
  MobileInputController* controls =
      rider >= 0 && rider < static_cast<int>(riders_.size()) ? riders_[static_cast<size_t>(rider)].Get() : nullptr;
  const InputKind input = ActiveInput();
  ShowTexts(input);
  // The on-screen buttons are shown beside their cards only to a player who drives with them.
  if (input == InputKind::Touch) {
    if (!controls) Log::Warning("FirstRideTutorial: the rider being played has no touch controls to explain");
    for (size_t i = 0; i < tutorial->Instructions.size() && controls; ++i)
      if (TouchController* button = controls->*(kCards[i].control))
        tutorial->Instructions[i].TargetObject = button->transform();
  }
  tutorial->gameObject()->SetActive(true);
}

void FirstRideTutorial::ShowTexts(InputKind input) {
  shownFor_ = input;
  for (size_t i = 0; i < texts_.size(); ++i)
    if (Text* text = texts_[i]) text->SetText(CardText(i, input));
}

void FirstRideTutorial::MarkSeen() {
  PlayerPrefs::SetInt(kSeenKey, 1);
  PlayerPrefs::Save();
}

}  // namespace mtb
