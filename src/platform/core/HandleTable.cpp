/*
 * Hands out slots, reusing freed ones first, and raises a slot's generation on release so that old
 * handles stop matching.
 */
#include "platform/core/HandleTable.h"

namespace mtb {

HandleTable::Handle HandleTable::Acquire(Object* object) {
  uint32_t slot;
  if (!free_.empty()) {
    slot = free_.back();
    free_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[slot].object = object;
  return {slot, slots_[slot].generation};
}

void HandleTable::Release(Handle handle) {
  if (handle.slot >= slots_.size()) return;
  Slot& s = slots_[handle.slot];
  // A second release of the same handle stops here, so a slot cannot enter the free list twice.
  if (s.generation != handle.generation) return;
  s.object = nullptr;
  ++s.generation;
  if (s.generation == 0) s.generation = 1;  // wrapped: skip the "never live" value
  free_.push_back(handle.slot);
}

}  // namespace mtb
