#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace mtb {

// Arrays of floats the game can make again but would rather not on every start (synthesised
// sounds, course ground), kept as files under the persistent data directory's "cache" folder.
// A file is found by a key of everything that made it; one that is missing, torn or altered reads
// as absent, and the caller makes the values again and stores them anew.
class FloatCache {
 public:
  // What one kind of cached array is, and how its files are named and spoken of.
  struct Kind {
    char magic[8];           // bump its last character when the values are made differently
    const char* filePrefix;  // files are "<prefix>-<key>.bin"
    uint64_t maxCount;       // larger headers are refused as foreign or damaged
    const char* noun;        // "Sound", "Ground": starts each warning
    const char* remedy;      // what the game does instead: "making the sound again"
    const char* unwritten;   // what a cache that cannot be written means: "sounds are made on every start"
    size_t keptFiles;        // 0 keeps every file; else only the ones written last
  };

  // Starts a key; Add folds in each value that shapes the array.
  class Key {
   public:
    explicit Key(const Kind& kind);
    Key& Add(const void* bytes, size_t size);
    Key& Add(float value) { return Add(&value, sizeof value); }
    Key& Add(int value) { return Add(&value, sizeof value); }
    uint64_t value() const { return hash_; }

   private:
    uint64_t hash_;
  };

  static std::optional<std::vector<float>> Read(const Kind& kind, const Key& key);
  // Best effort: a cache that cannot be written is logged once per run and kind, and the game
  // goes on.
  static void Write(const Kind& kind, const Key& key, const std::vector<float>& values);
};

}  // namespace mtb
