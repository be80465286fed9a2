#pragma once
#include <memory>
#include <vector>

#include "platform/input/InputEvent.h"

namespace mtb {
class ReplayPlayback;
}

namespace mtb::app {

// The desktop input while a replay is watched in the window. Only the replay's recorded inputs
// drive the bike, so the player's keys never reach the race: the viewer's keys (Space or P pause,
// - or [ slower, + or ] faster) are kept for the playback, L still switches the camera view, and
// every other key, button and stick is dropped. Window events (close, focus) still reach the game.
class ReplayWindowInput final : public InputSource {
 public:
  explicit ReplayWindowInput(std::unique_ptr<InputSource> window) : window_(std::move(window)) {}

  void Poll(std::vector<InputEvent>& events) override;
  // Applies the viewer's keys pressed since the last call to `playback`.
  void ApplyTo(ReplayPlayback& playback);

 private:
  enum class Command { TogglePause, Slower, Faster };

  std::unique_ptr<InputSource> window_;
  std::vector<InputEvent> polled_;
  std::vector<Command> pending_;
};

}  // namespace mtb::app
