#include "content/kit/FirstRideTutorial.h"

#include <string>

#include "bike/MobileInputController.h"
#include "bike/TouchController.h"
#include "content/kit/KitWidgets.h"
#include "kit/GameManager.h"
#include "kit/Kivo_GameController.h"
#include "kit/SaveData.h"
#include "platform/core/Log.h"
#include "platform/math/Color.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/tutorial/GameTutorial.h"

namespace mtb {
namespace {

// One card per touch control, in the order a rider needs them.
struct Card {
  const char* name;
  const char* text;
  Ref<TouchController> MobileInputController::*control;
};

const Card kCards[] = {
    {"Pedal", "Hold this button to pedal. The longer you hold it, the harder you push.", &MobileInputController::Race},
    {"Steer Left", "Hold this button to steer left.", &MobileInputController::SteerLeft},
    {"Steer Right", "Hold this button to steer right. Steering turns less the faster you ride.",
     &MobileInputController::SteerRight},
    {"Brake", "Hold this button to brake: the rear wheel locks and slides.", &MobileInputController::Brake},
};

}  // namespace

FirstRideTutorial* FirstRideTutorial::CreateGate() {
  return GameObject::Create("FirstRideTutorial")->AddComponent<FirstRideTutorial>();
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
    widgets::Label(box->transform(), "Text", card.text, {0, 30}, {660, 90}, 26);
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
  if (!due_ || started_) return;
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
  if (!controls) Log::Warning("FirstRideTutorial: the rider being played has no touch controls to explain");
  for (size_t i = 0; i < tutorial->Instructions.size() && controls; ++i)
    if (TouchController* button = controls->*(kCards[i].control)) tutorial->Instructions[i].TargetObject = button->transform();
  tutorial->gameObject()->SetActive(true);
}

void FirstRideTutorial::MarkSeen() {
  PlayerPrefs::SetInt(kSeenKey, 1);
  PlayerPrefs::Save();
}

}  // namespace mtb
