#pragma once
// The pairs of colliders told to ignore each other, by instance id (smaller first). A respawning
// bike ignores every rival for a few seconds and then makes up again, so pairs come and go in the
// thousands during a race: an open-addressing table whose slots are reused keeps that free of
// heap allocations once it has grown to the race's size. Asked on every contact and wheel ray.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace mtb {

class ColliderPairSet {
 public:
  using Pair = std::pair<uint64_t, uint64_t>;

  bool empty() const { return size_ == 0; }
  // Lays out room for `pairs` pairs (and the spare for rehashing at that size) now, so they can come
  // and go later without touching the heap. Only on an empty, never grown table.
  void Reserve(size_t pairs) {
    if (!slots_.empty() || size_ != 0) return;
    size_t capacity = 16;
    while ((pairs + 1) * 8 > capacity * 3) capacity *= 2;
    slots_.assign(capacity, Slot{});
    spare_.reserve(capacity);
  }
  size_t size() const { return size_; }

  bool Contains(const Pair& pair) const {
    if (size_ == 0) return false;
    for (size_t i = Home(pair);; i = (i + 1) & mask()) {
      const Slot& slot = slots_[i];
      if (slot.state == State::Empty) return false;
      if (slot.state == State::Full && slot.pair == pair) return true;
    }
  }

  // Whether the pair was new.
  bool Insert(const Pair& pair) {
    if (Contains(pair)) return false;
    if ((size_ + tombstones_ + 1) * 4 > slots_.size() * 3) Rehash();
    size_t i = Home(pair);
    while (slots_[i].state == State::Full) i = (i + 1) & mask();
    if (slots_[i].state == State::Tombstone) --tombstones_;
    slots_[i] = {pair, State::Full};
    ++size_;
    return true;
  }

  // Whether the pair was there.
  bool Erase(const Pair& pair) {
    if (size_ == 0) return false;
    for (size_t i = Home(pair);; i = (i + 1) & mask()) {
      Slot& slot = slots_[i];
      if (slot.state == State::Empty) return false;
      if (slot.state == State::Full && slot.pair == pair) {
        slot.state = State::Tombstone;
        --size_;
        ++tombstones_;
        return true;
      }
    }
  }

  // Drops every pair `remove(pair)` is true for.
  template <class Remove>
  void EraseIf(Remove&& remove) {
    for (Slot& slot : slots_)
      if (slot.state == State::Full && remove(slot.pair)) {
        slot.state = State::Tombstone;
        --size_;
        ++tombstones_;
      }
  }

 private:
  enum class State : uint8_t { Empty, Full, Tombstone };
  struct Slot {
    Pair pair;
    State state = State::Empty;
  };

  size_t mask() const { return slots_.size() - 1; }
  size_t Home(const Pair& pair) const {
    return static_cast<size_t>((pair.first * 0x9E3779B97F4A7C15ull ^ pair.second) * 0xBF58476D1CE4E5B9ull >> 17) & mask();
  }

  // Into a table at most three-eighths full, twice the size only when the live pairs need it;
  // the old table is kept as the spare for the next time, so churn allocates nothing.
  void Rehash() {
    size_t capacity = slots_.empty() ? 16 : slots_.size();
    while ((size_ + 1) * 8 > capacity * 3) capacity *= 2;
    spare_.assign(capacity, Slot{});
    spare_.swap(slots_);
    tombstones_ = 0;
    for (const Slot& slot : spare_) {
      if (slot.state != State::Full) continue;
      size_t i = Home(slot.pair);
      while (slots_[i].state == State::Full) i = (i + 1) & mask();
      slots_[i] = slot;
    }
  }

  std::vector<Slot> slots_, spare_;
  size_t size_ = 0, tombstones_ = 0;
};

}  // namespace mtb
