#pragma once
#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "platform/core/HandleTable.h"
#include "platform/core/MethodKey.h"

namespace mtb {

class Behaviour;

// Calls and routine wake-ups due at a time, on the game clock or the real clock. Work scheduled
// while due work runs waits for the next frame, so a call that reschedules itself cannot spin.
class Scheduler {
 public:
  enum class Clock : uint8_t { Game, Real };

  void AddInvoke(Behaviour* owner, const MethodKey& key, MethodCall call, double due, float rate);
  void CancelInvokes(Behaviour* owner, const MethodKey* key);  // null key: all of the owner's
  bool HasInvokes(const Behaviour* owner, const MethodKey* key) const;

  void WakeRoutineAt(Clock clock, double due, uint32_t slot, uint32_t generation);
  void DestroyAt(double gameTime, HandleTable::Handle object);

  void RunDue(double gameTime, double realTime);
  // The game clock jumped by `seconds`: everything due on it moves with it.
  void ShiftGameClock(double seconds);
  size_t pendingCount() const { return game_.size() + real_.size(); }

 private:
  enum class Kind : uint8_t { Invoke, Routine, Destroy };
  struct Entry {
    double due;
    uint64_t sequence;
    uint32_t id;
    uint32_t generation;
    Kind kind;
    bool operator>(const Entry& o) const { return due != o.due ? due > o.due : sequence > o.sequence; }
  };
  using Queue = std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>>;
  struct Invoke {
    Behaviour* owner = nullptr;
    HandleTable::Handle ownerHandle;
    MethodKey key;
    MethodCall call = nullptr;
    float rate = -1;
    uint32_t generation = 1;
    int32_t prevOfOwner = -1;  // the owner's pending calls form a doubly linked list
    int32_t nextOfOwner = -1;
    bool live = false;
  };

  void Push(Clock clock, double due, uint32_t id, uint32_t generation, Kind kind);
  void RunQueue(Queue& queue, double now, uint64_t sequenceLimit);
  void FreeInvoke(uint32_t id);

  Queue game_;
  Queue real_;
  uint64_t nextSequence_ = 0;
  std::vector<Invoke> invokes_;
  std::vector<uint32_t> freeInvokes_;
};

}  // namespace mtb
