#pragma once
#include <cstdint>

namespace mtb {

struct TimeState {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  float timeScale = 1;
  double time = 0;
  double fixedTime = 0;
  double unscaledTime = 0;
  int frameCount = 0;
  bool inFixedStep = false;
};

// The engine clocks. Game time is scaled by timeScale; real time is not. Inside a fixed step,
// deltaTime reads fixedDeltaTime and time reads the time of that step, as game code expects.
class Time {
 public:
  static float deltaTime() { return s_.inFixedStep ? s_.fixedDeltaTime : s_.deltaTime; }
  static float unscaledDeltaTime() { return s_.unscaledDeltaTime; }
  static float fixedDeltaTime() { return s_.fixedDeltaTime; }
  static void SetFixedDeltaTime(float seconds);
  static float time() { return static_cast<float>(timeAsDouble()); }
  static double timeAsDouble() { return s_.inFixedStep ? s_.fixedTime : s_.time; }
  static float fixedTime() { return static_cast<float>(s_.fixedTime); }
  static float unscaledTime() { return static_cast<float>(s_.unscaledTime); }
  static float realtimeSinceStartup() { return static_cast<float>(s_.unscaledTime); }
  static double realtimeAsDouble() { return s_.unscaledTime; }
  static int frameCount() { return s_.frameCount; }
  static float timeScale() { return s_.timeScale; }
  static void SetTimeScale(float scale);
  static float maximumDeltaTime() { return s_.maximumDeltaTime; }
  static void SetMaximumDeltaTime(float seconds);
  static bool inFixedTimeStep() { return s_.inFixedStep; }
  // Sets the game clock and the fixed-step clock to `seconds`, so what follows runs as if the game
  // had started there (same step phase, same timer values). Calls and waits already scheduled on
  // the game clock move with it: they stay as far away as they were. Real time is not touched.
  static void RestartAt(double seconds);

 private:
  friend class Engine;
  using State = TimeState;
  static inline State s_;
};

}  // namespace mtb
