#pragma once
#include <optional>
#include <vector>

#include "platform/storage/FloatCache.h"

namespace mtb {

struct HeightField;
struct TerrainSettings;

// Ground heights kept in the data directory's cache, so a course's ground is worked out on its
// first start, not on every one. The 32 grounds written last are kept.
class GroundCache {
 public:
  static const FloatCache::Kind kKind;

  // Starts a key; Add folds in each value that shapes the heights.
  class Key : public FloatCache::Key {
   public:
    Key() : FloatCache::Key(kKind) {}
    // Everything that shapes a ground's heights over `layout` (its columns, rows and cells, its
    // heights left out) and the range measured over `rangeSamples` a side: a changed level file
    // never reads another ground's heights.
    static Key Of(const TerrainSettings& t, const HeightField& layout, int rangeSamples);
  };

  static std::optional<std::vector<float>> Read(const FloatCache::Key& key) { return FloatCache::Read(kKind, key); }
  static void Write(const FloatCache::Key& key, const std::vector<float>& heights) {
    FloatCache::Write(kKind, key, heights);
  }
};

}  // namespace mtb
