#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "content/replay/ReplayFile.h"
#include "platform/core/Engine.h"

namespace mtb {
class Button;
class Kivo_GameController;
class ScriptedInput;
}

namespace mtb::app {

// The gameplay scene's load as a window race starts it and its replay repeats it: the engine's
// generator reseeded and the game clock at 0, whatever the menus before it did. Call it as the
// scene is about to be built.
void StartRecordedEntry(uint32_t seed);

// What the level shows that the player's actions close: the briefing, the pause screen, a
// tutorial card (the button that closes the card shown, or null).
bool BriefShown(const Kivo_GameController& controller);
bool PauseShown(const Kivo_GameController& controller);
Button* ShownCardButton();
// The player of a headless race reads the card the tutorial shows and taps its button (any card
// standing active, as headless races have always done).
void DismissTutorialCard();

// Performs a window race's recorded actions in its replay, each in the frame it was taken and at
// the point of the frame where the window's input landed: a click after the frame's physics steps,
// before its Update; the back key as a key pressed in that frame's input, for every reader of the
// key. Frames count from Begin (the gameplay scene's load); frames of no time (a window drawing
// between frames) do not count.
class LevelActions final : public EngineSystem {
 public:
  void Begin(std::vector<ReplayEvent> events);
  // The briefing's close has been performed: the race's tape may start.
  bool briefClosed() const { return briefClosed_; }

  void BeforeUpdate(float unscaledDt) override;
  void EndOfFrame() override;

 private:
  void Perform(ReplayAction action);
  // Presses the back key for the next frame when it was pressed in that one.
  void PressKeysOf(uint32_t frame);

  std::vector<ReplayEvent> events_;
  size_t next_ = 0;  // the first event not performed yet
  uint32_t frame_ = 0;  // the next frame to run
  bool running_ = false;
  bool briefClosed_ = false;
  std::optional<uint32_t> keysPressedFor_;
  ScriptedInput* keys_ = nullptr;  // owned by the input system
};

}  // namespace mtb::app
