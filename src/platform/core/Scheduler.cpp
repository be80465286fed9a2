/*
 * Runs delayed calls, routine wake-ups and timed destruction from two queues, one per clock,
 * ordered by due time. A queue entry holds only an id and a generation; the details of a delayed
 * call live in a reusable slot of invokes_, which is also linked into its owner's list. Cancelling
 * frees the slot and leaves the entry in its queue, where the generation check discards it once it
 * comes up. RunDue handles the game queue first, then the real one.
 */
#include "platform/core/Scheduler.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

namespace mtb {
namespace {
// Clocks add float frame times, so "0.5 s" may arrive as 0.49999998; a microsecond of slack lets
// work fire on the frame a player would expect.
constexpr double kDueSlackSeconds = 1e-6;
}  // namespace

// The sequence number makes entries with equal due times run in the order they were added, and
// tells RunQueue which ones were added during its pass.
void Scheduler::Push(Clock clock, double due, uint32_t id, uint32_t generation, Kind kind) {
  Entry entry{due, nextSequence_++, id, generation, kind};
  (clock == Clock::Game ? game_ : real_).push(entry);
}

// A rate above 0 repeats the call; any other rate runs it once. The slot goes to the head of the
// owner's list, and a reused slot keeps the generation FreeInvoke gave it.
void Scheduler::AddInvoke(Behaviour* owner, const MethodKey& key, MethodCall call, double due, float rate) {
  uint32_t id;
  if (!freeInvokes_.empty()) {
    id = freeInvokes_.back();
    freeInvokes_.pop_back();
  } else {
    id = static_cast<uint32_t>(invokes_.size());
    invokes_.emplace_back();
  }
  Invoke& invoke = invokes_[id];
  invoke.owner = owner;
  invoke.ownerHandle = owner->Handle();
  invoke.key = key;
  invoke.call = call;
  invoke.rate = rate;
  invoke.live = true;
  invoke.prevOfOwner = -1;
  invoke.nextOfOwner = owner->firstInvoke_;
  if (invoke.nextOfOwner >= 0) invokes_[static_cast<size_t>(invoke.nextOfOwner)].prevOfOwner = static_cast<int32_t>(id);
  owner->firstInvoke_ = static_cast<int32_t>(id);
  Push(Clock::Game, due, id, invoke.generation, Kind::Invoke);
}

// Unlinks the slot from its owner's list and makes it reusable. If slot 4 is freed at generation 1
// and reused at 2, the old queue entry still says 1 and is skipped.
void Scheduler::FreeInvoke(uint32_t id) {
  Invoke& invoke = invokes_[id];
  if (invoke.prevOfOwner >= 0)
    invokes_[static_cast<size_t>(invoke.prevOfOwner)].nextOfOwner = invoke.nextOfOwner;
  else
    invoke.owner->firstInvoke_ = invoke.nextOfOwner;
  if (invoke.nextOfOwner >= 0) invokes_[static_cast<size_t>(invoke.nextOfOwner)].prevOfOwner = invoke.prevOfOwner;
  invoke.live = false;
  invoke.owner = nullptr;
  invoke.call = nullptr;
  invoke.prevOfOwner = invoke.nextOfOwner = -1;
  if (++invoke.generation == 0) invoke.generation = 1;
  freeInvokes_.push_back(id);
}

void Scheduler::CancelInvokes(Behaviour* owner, const MethodKey* key) {
  int32_t id = owner->firstInvoke_;
  while (id >= 0) {
    // Read first, because FreeInvoke resets the links.
    const int32_t next = invokes_[static_cast<size_t>(id)].nextOfOwner;
    if (!key || invokes_[static_cast<size_t>(id)].key == *key) FreeInvoke(static_cast<uint32_t>(id));
    id = next;
  }
}

bool Scheduler::HasInvokes(const Behaviour* owner, const MethodKey* key) const {
  for (int32_t id = owner->firstInvoke_; id >= 0; id = invokes_[static_cast<size_t>(id)].nextOfOwner)
    if (!key || invokes_[static_cast<size_t>(id)].key == *key) return true;
  return false;
}

void Scheduler::WakeRoutineAt(Clock clock, double due, uint32_t slot, uint32_t generation) {
  Push(clock, due, slot, generation, Kind::Routine);
}

void Scheduler::DestroyAt(double gameTime, HandleTable::Handle object) {
  Push(Clock::Game, gameTime, object.slot, object.generation, Kind::Destroy);
}

// A priority queue gives no access to its elements, so all are taken out and pushed back. With the
// clock going from 10 to 0, an entry due at 12 becomes due at 2, still two seconds away. Sequence
// numbers are kept, so ties stay in order.
void Scheduler::ShiftGameClock(double seconds) {
  std::vector<Entry> entries;
  entries.reserve(game_.size());
  for (; !game_.empty(); game_.pop()) entries.push_back(game_.top());
  for (Entry& entry : entries) {
    entry.due += seconds;
    game_.push(entry);
  }
}

void Scheduler::RunDue(double gameTime, double realTime) {
  // One limit for both queues: real-time work added by a game-time call also waits for the next
  // pass.
  const uint64_t limit = nextSequence_;
  RunQueue(game_, gameTime, limit);
  RunQueue(real_, realTime, limit);
}

void Scheduler::RunQueue(Queue& queue, double now, uint64_t sequenceLimit) {
  Engine& engine = Engine::Current();
  // Delays are never negative, so work added during this pass is due no earlier than what is
  // already queued for now; stopping at the first such entry keeps it for the next frame.
  while (!queue.empty()) {
    const Entry entry = queue.top();
    if (entry.due > now + kDueSlackSeconds || entry.sequence >= sequenceLimit) break;
    queue.pop();
    switch (entry.kind) {
      case Kind::Invoke: {
        Invoke& invoke = invokes_[entry.id];
        // The call was cancelled, and its slot may already serve another one.
        if (!invoke.live || invoke.generation != entry.generation) break;
        if (!HandleTable::IsAlive(invoke.ownerHandle)) {
          FreeInvoke(entry.id);
          break;
        }
        // Copied out: freeing the entry clears it, and the call may schedule more and move invokes_.
        const MethodCall call = invoke.call;
        Behaviour* const owner = invoke.owner;
        const MethodKey key = invoke.key;
        // The next time counts from the due time, not from now, so late frames add no drift: due
        // at 1.0 with rate 0.5 and run at 1.02, it is next due at 1.5. Queueing or freeing comes
        // before the call, so a repeating call can cancel itself and a single one no longer counts
        // as pending while it runs.
        if (invoke.rate > 0)
          Push(Clock::Game, entry.due + invoke.rate, entry.id, entry.generation, Kind::Invoke);
        else
          FreeInvoke(entry.id);
        call(owner, key);
        break;
      }
      case Kind::Routine:
        engine.coroutines().Resume(entry.id, entry.generation);
        break;
      case Kind::Destroy:
        // If the handle no longer resolves to an object, the entry is dropped.
        if (Object* object = HandleTable::Resolve({entry.id, entry.generation})) engine.QueueDestroy(object);
        break;
    }
  }
}

}  // namespace mtb
