/*
 * Checks and applies changes to the shared clock state, leaving the old value in place when an
 * argument is rejected.
 */
#include "platform/core/Time.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace mtb {

void Time::SetTimeScale(float scale) {
  if (!(scale >= 0)) {  // also rejects NaN
    Log::Error("Time scale must be zero or positive");
    return;
  }
  s_.timeScale = scale;
}

void Time::SetFixedDeltaTime(float seconds) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!(seconds > 0)) {
    Log::Error("The fixed time step must be positive");
    return;
  }
  s_.fixedDeltaTime = seconds;
}

void Time::SetMaximumDeltaTime(float seconds) {
  if (!(seconds > 0)) {
    Log::Error("The maximum frame time must be positive");
    return;
  }
  s_.maximumDeltaTime = seconds;
}

void Time::RestartAt(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) {
    Log::Error("The game clock restarts at a time of zero or more");
    return;
  }
  // Computed before the clock is overwritten; negative when the clock goes back, as from 10 to 0.
  const double shift = seconds - s_.time;
  s_.time = seconds;
  s_.fixedTime = seconds;
  if (Engine* engine = Engine::TryCurrent()) engine->scheduler().ShiftGameClock(shift);
}

}  // namespace mtb
