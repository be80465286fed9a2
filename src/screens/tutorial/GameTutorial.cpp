/*
 * Runs a queue of instruction cards, alternating between normal play and a card shown at the
 * tutorial's time scale. Start prepares the cards and makes the first QueueInstruction call; after
 * that each dismiss button makes the next. That call restores play, advances count and starts a
 * delayed coroutine, which shows the card whose QueueID equals count.
 */
#include "screens/tutorial/GameTutorial.h"

#include "kit/GameManager.h"
#include "kit/KivoSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"

namespace mtb {

GameTutorial::GameTutorial() : TimeScale(KivoSettings::GetDefaultTimeScale()) {}

void GameTutorial::Start() {
  InitializeTutorial();
  QueueInstruction();
}

// Must run before the first QueueInstruction, which puts the controls back under the parents
// captured here and waits on the Delay made here.
void GameTutorial::InitializeTutorial() {
  if (GameObject* panel = TutorialPanel) panel->SetActive(false);
  Delay = WaitForSeconds(InstructionDelay);
  for (size_t i = 0; i < Instructions.size(); ++i) {
    Tutorial& card = Instructions[i];
    GameObject* instruction = card.Instruction;
    if (!instruction) {
      Log::Error("GameTutorial: card " + std::to_string(i + 1) + " has no instruction object; it is never shown");
      continue;
    }
    // The argument true includes inactive children, so a button on a card authored hidden is still
    // found.
    if (Button* dismiss = instruction->GetComponentInChildren<Button>(true))
      dismiss->onClick().AddListener(this, &GameTutorial::QueueInstruction);
    else
      Log::Error("GameTutorial: card " + std::to_string(i + 1) + " has no button to dismiss it");
    instruction->SetActive(false);
    if (Transform* target = card.TargetObject) card.ParentCache = target->parent();
  }
}

void GameTutorial::QueueInstruction() {
  // The delay before the next card counts game time, so a frozen tutorial scale left in place
  // would hold it up forever.
  Time::SetTimeScale(KivoSettings::GetDefaultTimeScale());
  for (const Tutorial& card : Instructions)
    if (Transform* target = card.TargetObject) target->SetParent(card.ParentCache, true);
  if (GameObject* panel = TutorialPanel) panel->SetActive(false);
  // With 3 cards, the calls from Start and the first two dismissals raise count to 3, and the
  // third dismissal ends here. An empty list completes the objective at once.
  if (count == static_cast<int32_t>(Instructions.size())) {
    GameManager::Instance().ObjectiveComplete();
    return;
  }
  count += 1;
  StartCoroutine(ShowNextInstruction());
}

Routine GameTutorial::ShowNextInstruction() {
  co_await Delay;
  GameObject* panel = TutorialPanel;
  if (panel) panel->SetActive(true);
  Time::SetTimeScale(TimeScale);
  for (const Tutorial& card : Instructions) {
    GameObject* instruction = card.Instruction;
    if (!instruction) continue;
    const bool due = card.QueueID == count;
    instruction->SetActive(due);
    // Under the panel the control is drawn above the dimming, where it stood on screen.
    if (due && panel)
      if (Transform* target = card.TargetObject) target->SetParent(panel->transform(), true);
  }
}

// Numbering starts at 1 because count has already been raised to 1 when the first card is looked
// up.
void GameTutorial::SpecifyIndex() {
  for (size_t i = 0; i < Instructions.size(); ++i) Instructions[i].QueueID = static_cast<int32_t>(i + 1);
}

}  // namespace mtb
