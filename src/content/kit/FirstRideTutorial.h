#pragma once
#include <cstddef>
#include <vector>

#include "platform/core/Behaviour.h"

namespace mtb {

class GameTutorial;
class Kivo_GameController;
class MobileInputController;
class Text;

// The tutorial of a player's first ride: cards over level 1 that explain the driving controls
// (pedal, steer left, steer right, brake), one at a time with play frozen, in the words of the
// input in use: keys, a game controller, or the rider's on-screen touch buttons, which a touch
// player sees lifted above the dimming beside their cards.
//
// It is part of level 1 only for a player on a fresh save (saved level 1) who has not finished it
// before: then it is the level's first objective ("Learn the controls"), ahead of the race, and
// it starts once the briefing is closed. Dismissing the last card is remembered in the stored
// settings, so it is shown once. Elsewhere (another level, survival, a later save) the level has
// its own objectives only and the cards are removed.
//
// The gate must wake before the level controller, which counts the level's objectives: create it
// first in the scene's build (CreateGate), and give it the level and the riders once they exist
// (Build).
class FirstRideTutorial final : public Behaviour {
 public:
  static constexpr const char* kSeenKey = "TutorialSeen";  // stored setting, 1 once finished
  static constexpr const char* kObjective = "Learn the controls";

  // How the player drives right now: touch on a phone (or with the on-screen buttons asked
  // for), else a game controller when one is plugged in, else the keyboard.
  enum class InputKind { Keyboard, Gamepad, Touch };
  static InputKind ActiveInput();
  // The text of card `card` (0 = pedal … 3 = brake) for an input; empty past the last card.
  static const char* CardText(size_t card, InputKind input);

  static FirstRideTutorial* CreateGate();
  // The cards under `level1Root`, inactive until due; `riders` in rider order (index k - 1).
  void Build(Kivo_GameController* controller, GameObject* level1Root, std::vector<MobileInputController*> riders);

  // Whether this run's level 1 holds the tutorial (decided when the scene wakes).
  bool IsDue() const { return due_; }
  GameTutorial* Tutorial() const { return tutorial_; }

  void Awake() override;
  void Update() override;

 private:
  void MarkSeen();
  void ShowTexts(InputKind input);

  Ref<Kivo_GameController> controller_;
  Ref<GameTutorial> tutorial_;
  std::vector<Ref<MobileInputController>> riders_;
  std::vector<Ref<Text>> texts_;  // card order
  InputKind shownFor_ = InputKind::Keyboard;
  bool due_ = false;
  bool started_ = false;
};

}  // namespace mtb
