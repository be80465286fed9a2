/*
 * Connects suspended routines to whatever resumes them. Timed waits give the scheduler a clock, a
 * wake time and the routine's slot and generation. Frame and condition waits register the promise
 * with the coroutine runner, and waiting for another routine chains the waiter behind it.
 */
#include "platform/core/Routine.h"

#include <exception>
#include <string>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace mtb {

int CoroutineRunner::CurrentFrame() { return Time::frameCount(); }

bool Coroutine::IsRunning() const {
  // May be asked when no engine exists; the answer is then false.
  Engine* engine = Engine::TryCurrent();
  return engine && engine->coroutines().IsRunning(*this);
}

void Routine::promise_type::unhandled_exception() {
  try {
    // Rethrows the exception in flight so that the clauses below can sort it by type.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("A routine stopped on an exception: ") + e.what());
  } catch (...) {
    Log::Error("A routine stopped on an unknown exception");
  }
}

bool Routine::Awaiter::await_suspend(Handle parent) {
  // Returning false resumes the parent at once, so an empty child causes no wait.
  if (!child) return false;
  CoroutineRunner& runner = Engine::Current().coroutines();
  started = runner.Start(parent.promise().owner, child);
  child = {};
  // The child may finish during Start, and then there is nothing to chain behind.
  if (!runner.IsRunning(started)) return false;  // it ended without waiting
  runner.ContinueAfter(started, parent.promise());
  return true;
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  const auto& p = h.promise();
  // Zero, negative or NaN seconds add nothing, so the wake time is not before now.
  Engine::Current().scheduler().WakeRoutineAt(Scheduler::Clock::Game, Time::timeAsDouble() + (seconds > 0 ? seconds : 0),
                                             p.slot, p.generation);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  const auto& p = h.promise();
  Engine::Current().scheduler().WakeRoutineAt(Scheduler::Clock::Real,
                                             Time::realtimeAsDouble() + (seconds > 0 ? seconds : 0), p.slot,
                                             p.generation);
}

void NextFrame::await_suspend(Routine::Handle h) const { Engine::Current().coroutines().WaitNextFrame(h.promise()); }

void WaitUntil::await_suspend(Routine::Handle h) { Engine::Current().coroutines().WaitUntil(h.promise(), predicate); }

void WaitWhile::await_suspend(Routine::Handle h) {
  // Copies the predicate into the lambda, which then does not depend on this awaiter staying
  // alive.
  Engine::Current().coroutines().WaitUntil(h.promise(), [p = predicate] { return !p(); });
}

void WaitForCoroutine::await_suspend(Routine::Handle h) const {
  Engine::Current().coroutines().ContinueAfter(routine, h.promise());
}

void AsyncOperation::await_suspend(Routine::Handle h) {
  // Captures this, so the operation must live until the wait ends.
  Engine::Current().coroutines().WaitUntil(h.promise(), [this] { return done_; });
}

}  // namespace mtb
