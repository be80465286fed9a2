#include "support/WebWait.h"

#include <chrono>
#include <thread>

#include "platform/net/WebRequest.h"

namespace mtb::test {

bool RunFramesUntil(Engine& engine, const std::function<bool()>& done, double wallSeconds, float dt) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    engine.Frame(dt);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

bool RunUntilWebIdle(Engine& engine, double wallSeconds) {
  // One frame first: a routine started this frame may send its request in the routine phase.
  engine.Frame(0);
  const bool idle = RunFramesUntil(engine, [] { return WebRequest::PendingCount() == 0; }, wallSeconds, 0);
  engine.Frame(0);  // routines waiting on the last answer resume
  return idle;
}

}  // namespace mtb::test
