#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"

namespace mtb {

// A tutorial level as a queue of instruction cards. When a card is due a dimming panel is shown
// with the card, the control it explains is lifted above the panel, and the game runs at the
// tutorial's own time scale (typically frozen). The card's button dismisses it: play resumes at
// the kit's default time scale and the next card follows after a short delay. Dismissing the
// last card reports one objective complete to the game manager.
class GameTutorial : public Behaviour {
 public:
  // One card.
  struct Tutorial {
    int32_t QueueID = 0;           // position in the queue, 1 for the first
    Ref<GameObject> Instruction;   // the card, with a dismiss button among its children
    Ref<Transform> TargetObject;   // the control the card explains
    Ref<Transform> ParentCache;    // the control's own parent, captured at initialisation
  };

  GameTutorial();

  float InstructionDelay = 1;  // seconds of game time between a dismissal and the next card
  float TimeScale;             // while a card is shown; the kit's default at construction
  std::vector<Tutorial> Instructions;
  Ref<GameObject> TutorialPanel;
  int32_t count = 0;           // cards queued so far; the one shown has QueueID == count
  Ref<Transform> CacheParent;  // authored, not used at run time
  WaitForSeconds Delay{1};     // made from InstructionDelay at initialisation

  void Start() override;
  // Dismisses the card shown and queues the next; every card's button calls it.
  void QueueInstruction();
  // Authoring: numbers the cards 1…n in list order.
  void SpecifyIndex();

 private:
  void InitializeTutorial();
  Routine ShowNextInstruction();
};

}  // namespace mtb
