#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Routine.h"

namespace mtb {

class Behaviour;

// Owns the frames of running routines and resumes them when what they wait for has happened.
class CoroutineRunner {
 public:
  ~CoroutineRunner();

  Coroutine Start(Behaviour* owner, Routine::Handle handle);
  void Stop(Coroutine routine);
  void StopAll(Behaviour* owner);
  // The owner is going away while one of its routines is still on the stack: forget the owner so
  // that routine ends without touching it.
  void DetachOwner(Behaviour* owner);
  bool IsRunning(Coroutine routine) const;
  size_t runningCount() const { return running_; }

  // Called by the awaitables while a routine suspends.
  void WaitNextFrame(const Routine::promise_type& promise);
  void WaitUntil(const Routine::promise_type& promise, std::function<bool()> predicate);
  void ContinueAfter(Coroutine child, const Routine::promise_type& parent);

  void Resume(uint32_t slot, uint32_t generation);
  void RunFrameWaits(int frame);
  void StopEverything();

 private:
  struct Slot {
    Routine::Handle handle;
    Behaviour* owner = nullptr;
    uint32_t generation = 1;
    int32_t prevOfOwner = -1;
    int32_t nextOfOwner = -1;
    Coroutine continuation;
    bool live = false;
    bool running = false;
    bool stopRequested = false;
  };
  struct FrameWait {
    uint32_t slot;
    uint32_t generation;
    int frame;
    std::function<bool()> predicate;  // empty: resume on the next frame
  };

  void Finish(uint32_t slot, bool completed);
  static int CurrentFrame();

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
  std::vector<FrameWait> frameWaits_;
  size_t running_ = 0;
};

}  // namespace mtb
