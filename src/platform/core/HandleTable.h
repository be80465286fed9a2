#pragma once
#include <cstdint>
#include <vector>

namespace mtb {

class Object;

// Process-wide table of live objects. Every Object owns one slot; a slot's generation grows each
// time its object dies, so a handle (slot, generation) to a dead object is detected, never dangling.
class HandleTable {
 public:
  struct Handle {
    uint32_t slot = 0;
    uint32_t generation = 0;  // 0 never names a live object
  };

  static Handle Acquire(Object* object);
  static void Release(Handle handle);

  static Object* Resolve(Handle handle) {
    if (handle.slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[handle.slot];
    return s.generation == handle.generation ? s.object : nullptr;
  }
  static bool IsAlive(Handle handle) { return Resolve(handle) != nullptr; }

 private:
  struct Slot {
    uint32_t generation = 1;
    Object* object = nullptr;
  };
  static inline std::vector<Slot> slots_;
  static inline std::vector<uint32_t> free_;
};

}  // namespace mtb
