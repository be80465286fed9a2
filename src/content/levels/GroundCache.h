#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace mtb {

struct HeightField;
struct TerrainSettings;

// Ground heights kept as files under the persistent data directory's "cache" folder, so a
// course's ground is worked out on its first start, not on every one. A file is found by a key
// of everything that shapes the heights; one that is missing, torn or altered reads as absent,
// and the caller works the heights out again and stores them anew. The 32 grounds written last
// are kept.
class GroundCache {
 public:
  // Starts a key; Add folds in each value that shapes the heights.
  class Key {
   public:
    Key();
    Key& Add(const void* bytes, size_t size);
    Key& Add(float value) { return Add(&value, sizeof value); }
    Key& Add(int value) { return Add(&value, sizeof value); }
    uint64_t value() const { return hash_; }
    // Everything that shapes a ground's heights over `layout` (its columns, rows and cells, its
    // heights left out) and the range measured over `rangeSamples` a side: a changed level file
    // never reads another ground's heights.
    static Key Of(const TerrainSettings& t, const HeightField& layout, int rangeSamples);

   private:
    uint64_t hash_;
  };

  static std::optional<std::vector<float>> Read(const Key& key);
  // Best effort: a cache that cannot be written is logged once per run and the game goes on.
  static void Write(const Key& key, const std::vector<float>& heights);
};

}  // namespace mtb
