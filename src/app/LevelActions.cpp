#include "app/LevelActions.h"

#include "content/kit/GamePlayScene.h"
#include "kit/Kivo_GameController.h"
#include "platform/core/GameObject.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "screens/tutorial/GameTutorial.h"

namespace mtb::app {

void StartRecordedEntry(uint32_t seed) {
  Random::InitState(seed);
  Time::RestartAt(0);
}

bool BriefShown(const Kivo_GameController& controller) {
  const GameObject* brief = controller.Interface.LevelBrief;
  return brief && brief->activeInHierarchy();
}

bool PauseShown(const Kivo_GameController& controller) {
  const GameObject* pause = controller.Interface.PauseScreen;
  return pause && pause->activeInHierarchy();
}

namespace {

// The scene's active tutorials, as FindObjectsOfType would find them. A headless race asks every
// frame, and walking every component each time was a third of the whole race, so the tutorials
// found are kept until a component is added or removed; only whether each is live and active is
// asked again.
const std::vector<GameTutorial*>& ActiveTutorials() {
  struct Found {
    const ObjectRegistry* registry = nullptr;
    uint64_t version = 0;
    std::vector<GameTutorial*> all;  // inactive ones too, in the registry's order
    std::vector<GameTutorial*> active;
  };
  static Found found;
  const ObjectRegistry& registry = ObjectRegistry::Current();
  if (found.registry != &registry || found.version != registry.componentsVersion()) {
    found.registry = &registry;
    found.version = registry.componentsVersion();
    found.all = Object::FindObjectsOfType<GameTutorial>(/*includeInactive=*/true);
  }
  found.active.clear();
  for (GameTutorial* tutorial : found.all)
    if (!tutorial->IsDestroyQueued() && tutorial->gameObject()->activeInHierarchy()) found.active.push_back(tutorial);
  return found.active;
}

}  // namespace

Button* ShownCardButton() {
  // Only the card the tutorial has queued: until the tutorial starts, its cards stand active as
  // they were built, for a frame, and nobody sees them.
  for (GameTutorial* tutorial : ActiveTutorials())
    for (const GameTutorial::Tutorial& card : tutorial->Instructions)
      if (GameObject* shown = card.Instruction; shown && card.QueueID == tutorial->count && shown->activeInHierarchy())
        if (Button* dismiss = shown->GetComponentInChildren<Button>()) return dismiss;
  return nullptr;
}

void DismissTutorialCard() {
  for (GameTutorial* tutorial : ActiveTutorials())
    for (const GameTutorial::Tutorial& card : tutorial->Instructions)
      if (GameObject* shown = card.Instruction; shown && shown->activeInHierarchy())
        if (Button* dismiss = shown->GetComponentInChildren<Button>()) {
          EventSystem::Press(dismiss->gameObject());
          return;
        }
}

void LevelActions::Begin(std::vector<ReplayEvent> events) {
  events_ = std::move(events);
  next_ = 0;
  frame_ = 0;
  running_ = true;
  briefClosed_ = false;
  keysPressedFor_.reset();
  if (!keys_) {
    auto keys = std::make_unique<ScriptedInput>();
    keys_ = keys.get();
    Engine::Current().System<InputSystem>().AddSource(std::move(keys));
  }
  PressKeysOf(0);  // the load's own frame has ended already
}

void LevelActions::Perform(ReplayAction action) {
  Kivo_GameController* controller = GamePlayScene::Last().controller;
  if (!controller) return;
  switch (action) {
    case ReplayAction::BriefClosed:
      if (BriefShown(*controller)) controller->HideLevelBrief();
      briefClosed_ = true;
      break;
    case ReplayAction::Paused:
      controller->PauseGame();
      break;
    case ReplayAction::Resumed:
      controller->ResumeGame();
      break;
    case ReplayAction::CardClosed:
      if (Button* dismiss = ShownCardButton()) EventSystem::Press(dismiss->gameObject());
      break;
    case ReplayAction::BackKey:
      break;  // pressed in the frame's input
  }
}

void LevelActions::PressKeysOf(uint32_t frame) {
  if (keysPressedFor_ == frame) return;
  for (size_t k = next_; k < events_.size() && events_[k].frame <= frame; ++k)
    if (events_[k].frame == frame && events_[k].action == ReplayAction::BackKey) {
      keys_->Tap(KeyCode::Escape);
      keysPressedFor_ = frame;
      return;
    }
}

void LevelActions::BeforeUpdate(float unscaledDt) {
  if (!running_ || !(unscaledDt > 0)) return;
  const uint32_t frame = frame_++;
  for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) Perform(events_[next_].action);
  if (next_ == events_.size()) running_ = false;
}

void LevelActions::EndOfFrame() {
  if (running_) PressKeysOf(frame_);
}

}  // namespace mtb::app
