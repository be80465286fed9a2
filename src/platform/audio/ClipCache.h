#pragma once
#include <cstdint>
#include <optional>
#include <vector>

namespace mtb {

// Synthesised sounds kept as files under the persistent data directory's "cache" folder, so the
// long music loops are made once rather than on every start. A file is found by a key of what
// made it (the caller's digest of its parameters); one that is missing, torn or altered reads as
// absent, and the caller makes the sound again and stores it anew.
class ClipCache {
 public:
  // Starts a key; Add folds in each parameter that shapes the samples.
  class Key {
   public:
    explicit Key(const char* kind);
    Key& Add(const void* bytes, size_t size);
    Key& Add(float value) { return Add(&value, sizeof value); }
    Key& Add(int value) { return Add(&value, sizeof value); }
    uint64_t value() const { return hash_; }

   private:
    uint64_t hash_;
  };

  static std::optional<std::vector<float>> Read(const Key& key);
  // Best effort: a cache that cannot be written is logged once per run and the game goes on.
  static void Write(const Key& key, const std::vector<float>& samples);
};

}  // namespace mtb
