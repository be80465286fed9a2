/*
 * Turns the viewer's key presses into playback commands. Poll queues them as input arrives, and
 * ApplyTo carries them out in the order pressed and empties the queue.
 */
#include "app/ReplayWindowInput.h"

#include "content/replay/ReplayPlayback.h"

namespace mtb::app {

void ReplayWindowInput::Poll(std::vector<InputEvent>& events) {
  polled_.clear();
  window_->Poll(polled_);
  for (const InputEvent& event : polled_) {
    const bool key = event.kind == InputEvent::Kind::KeyDown || event.kind == InputEvent::Kind::KeyUp;
    if (!key) continue;
    if (event.key == KeyCode::L) {
      // Both press and release are passed on, so the key does not stay held.
      events.push_back(event);  // the camera views
      continue;
    }
    // Only the press counts; with the release as well, one tap of Space would pause and at once
    // resume.
    if (event.kind != InputEvent::Kind::KeyDown) continue;
    switch (event.key) {
      case KeyCode::Space: case KeyCode::P: pending_.push_back(Command::TogglePause); break;
      case KeyCode::Minus: case KeyCode::LeftBracket: pending_.push_back(Command::Slower); break;
      case KeyCode::Equals: case KeyCode::RightBracket: pending_.push_back(Command::Faster); break;
      default: break;
    }
  }
}

void ReplayWindowInput::ApplyTo(ReplayPlayback& playback) {
  for (Command command : pending_) {
    switch (command) {
      case Command::TogglePause: playback.SetPaused(!playback.paused()); break;
      case Command::Slower: playback.Slower(); break;
      case Command::Faster: playback.Faster(); break;
    }
  }
  pending_.clear();
}

}  // namespace mtb::app
