#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "content/replay/ReplayFile.h"
#include "platform/core/Ref.h"

namespace mtb {
class Button;
class Kivo_GameController;
}

namespace mtb::app {

class RaceRecording;

// Records the races of the game's levels played in the window, so that `mtb replay` plays them
// again bit for bit. At the gameplay scene's load it starts the level as its replay will (the
// generator reseeded, the game clock at 0); from there the window runs whole frames of
// kFrameSeconds, and after each the recorder notes which of the player's actions (the briefing's
// close, pause, resume, a tutorial card's close) that frame took. The bike's inputs are taped
// from the briefing's close on. A race that reaches its result is kept in replays/; one left
// before (quit, restarted, another scene) is dropped.
class WindowRaceRecorder {
 public:
  static constexpr float kFrameSeconds = 1.0f / 60.0f;

  explicit WindowRaceRecorder(uint32_t seed);
  ~WindowRaceRecorder();

  // From a gameplay scene's load until its result: the window must run whole frames of
  // kFrameSeconds, and call AfterFrame after each.
  bool recording() const { return state_ != State::Idle; }
  void AfterFrame();
  // Where the last kept race's replay went; empty before.
  const std::string& savedAs() const { return savedAs_; }

 private:
  enum class State { Idle, Briefing, Racing };
  void OnSceneBuilding();
  void Stop();
  void AddEvent(const ReplayEvent& event);

  uint32_t seed_;
  State state_ = State::Idle;
  Replay header_;
  uint32_t frame_ = 0;  // frames run since the load
  Ref<Kivo_GameController> controller_;
  std::unique_ptr<RaceRecording> recording_;
  bool paused_ = false;
  Ref<Button> card_;  // closes the tutorial card shown
  std::string savedAs_;
};

}  // namespace mtb::app
