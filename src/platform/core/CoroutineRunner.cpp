/*
 * Runs coroutines out of reusable slots, each holding a frame, its owner and a generation number.
 * Start runs a routine to its first wait; after that the frame waits or a finished child bring it
 * back through Resume, and Finish frees the slot. An owner's routines form a doubly linked list
 * threaded through the slots by index. A handle is a slot plus a generation, so one kept after its
 * routine ended matches nothing.
 */
#include "platform/core/CoroutineRunner.h"

#include "platform/core/Behaviour.h"

namespace mtb {

CoroutineRunner::~CoroutineRunner() { StopEverything(); }

Coroutine CoroutineRunner::Start(Behaviour* owner, Routine::Handle handle) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[slot];
  s.handle = handle;
  s.owner = owner;
  s.live = true;
  s.running = false;
  s.stopRequested = false;
  s.continuation = {};
  s.prevOfOwner = -1;
  s.nextOfOwner = owner->firstCoroutine_;
  if (s.nextOfOwner >= 0) slots_[static_cast<size_t>(s.nextOfOwner)].prevOfOwner = static_cast<int32_t>(slot);
  owner->firstCoroutine_ = static_cast<int32_t>(slot);

  Routine::promise_type& promise = handle.promise();
  promise.owner = owner;
  promise.slot = slot;
  promise.generation = s.generation;
  ++running_;
  // Copied out because Resume may grow `slots_`, which invalidates `s`, or may even finish the
  // routine, in which case the caller gets a handle that is no longer running.
  const Coroutine started{slot, s.generation};
  Resume(slot, started.generation);
  return started;
}

// Stays true for a routine that was told to stop while executing, until it suspends and is
// finished.
bool CoroutineRunner::IsRunning(Coroutine routine) const {
  return routine.IsValid() && routine.slot < slots_.size() && slots_[routine.slot].live &&
         slots_[routine.slot].generation == routine.generation;
}

void CoroutineRunner::Resume(uint32_t slot, uint32_t generation) {
  if (slot >= slots_.size()) return;
  {
    Slot& s = slots_[slot];
    // Filters out wake-ups for an ended routine, and prevents resuming a frame that is already on
    // the stack.
    if (!s.live || s.generation != generation || s.running || s.stopRequested) return;
    s.running = true;
  }
  const Routine::Handle handle = slots_[slot].handle;
  handle.resume();
  Slot& s = slots_[slot];  // the vector may have grown while the routine ran
  s.running = false;
  if (handle.done())
    Finish(slot, true);
  else if (s.stopRequested)
    Finish(slot, false);
}

void CoroutineRunner::Finish(uint32_t slot, bool completed) {
  Slot& s = slots_[slot];
  // Copied first: destroying the frame runs the destructors of its locals, which may start other
  // routines and move the slots.
  const Routine::Handle handle = s.handle;
  const Coroutine continuation = s.continuation;
  if (s.owner) {
    if (s.prevOfOwner >= 0)
      slots_[static_cast<size_t>(s.prevOfOwner)].nextOfOwner = s.nextOfOwner;
    else
      s.owner->firstCoroutine_ = s.nextOfOwner;
    if (s.nextOfOwner >= 0) slots_[static_cast<size_t>(s.nextOfOwner)].prevOfOwner = s.prevOfOwner;
  }
  s.handle = {};
  s.owner = nullptr;
  s.live = false;
  s.stopRequested = false;
  s.continuation = {};
  s.prevOfOwner = s.nextOfOwner = -1;
  // Outdates the handles given out for this use of the slot. Zero is skipped when the counter
  // wraps.
  if (++s.generation == 0) s.generation = 1;
  free_.push_back(slot);
  --running_;
  // Comes after the slot has been unlinked and released, so code run by the frame's destructors
  // sees consistent lists.
  handle.destroy();
  // Only a routine that ran to its end wakes the one awaiting it; a stopped child leaves its
  // parent waiting, as stopping is the owner's decision for both.
  if (completed && continuation.IsValid()) Resume(continuation.slot, continuation.generation);
}

void CoroutineRunner::Stop(Coroutine routine) {
  if (!IsRunning(routine)) return;
  Slot& s = slots_[routine.slot];
  // A frame that is executing cannot be destroyed. Resume checks the flag once control returns to
  // it.
  if (s.running) {
    s.stopRequested = true;  // ends when it next suspends
    return;
  }
  Finish(routine.slot, false);
}

void CoroutineRunner::StopAll(Behaviour* owner) {
  // Collected beforehand, since Finish unlinks slots from the list being walked. The generations
  // let Stop ignore a routine that ended in the meantime.
  std::vector<Coroutine> routines;
  for (int32_t id = owner->firstCoroutine_; id >= 0; id = slots_[static_cast<size_t>(id)].nextOfOwner)
    routines.push_back({static_cast<uint32_t>(id), slots_[static_cast<size_t>(id)].generation});
  for (const Coroutine& routine : routines) Stop(routine);
}

void CoroutineRunner::DetachOwner(Behaviour* owner) {
  for (int32_t id = owner->firstCoroutine_; id >= 0;) {
    Slot& s = slots_[static_cast<size_t>(id)];
    const int32_t next = s.nextOfOwner;
    s.owner = nullptr;
    s.prevOfOwner = s.nextOfOwner = -1;
    id = next;
  }
  owner->firstCoroutine_ = -1;
}

void CoroutineRunner::WaitNextFrame(const Routine::promise_type& promise) {
  // Recording the current frame keeps the routine from being resumed twice in one frame: a wait
  // made in frame 10 is ready in frame 11 at the earliest.
  frameWaits_.push_back({promise.slot, promise.generation, CurrentFrame(), {}});
}

void CoroutineRunner::WaitUntil(const Routine::promise_type& promise, std::function<bool()> predicate) {
  frameWaits_.push_back({promise.slot, promise.generation, CurrentFrame(), std::move(predicate)});
}

void CoroutineRunner::ContinueAfter(Coroutine child, const Routine::promise_type& parent) {
  const Coroutine waiter{parent.slot, parent.generation};
  // A child has room for one waiter, which resumes as soon as the child completes. Further
  // waiters, and those whose child has already ended, check once a frame instead.
  if (IsRunning(child) && !slots_[child.slot].continuation.IsValid()) {
    slots_[child.slot].continuation = waiter;
    return;
  }
  WaitUntil(parent, [this, child] { return !IsRunning(child); });
}

void CoroutineRunner::RunFrameWaits(int frame) {
  if (frameWaits_.empty()) return;
  std::vector<FrameWait> waiting;
  std::vector<Coroutine> ready;
  waiting.reserve(frameWaits_.size());
  for (FrameWait& wait : frameWaits_) {
    const Coroutine routine{wait.slot, wait.generation};
    if (!IsRunning(routine)) continue;
    if (wait.frame >= frame || (wait.predicate && !wait.predicate())) {
      waiting.push_back(std::move(wait));
      continue;
    }
    ready.push_back(routine);
  }
  // Stored before anything is resumed, because the resumed routines add their next waits to
  // `frameWaits_` and a later assignment would lose them.
  frameWaits_ = std::move(waiting);
  for (const Coroutine& routine : ready) Resume(routine.slot, routine.generation);
}

void CoroutineRunner::StopEverything() {
  for (uint32_t slot = 0; slot < slots_.size(); ++slot)
    if (slots_[slot].live && !slots_[slot].running) Finish(slot, false);
  frameWaits_.clear();
}

}  // namespace mtb
