#pragma once
#include <optional>
#include <vector>

#include "platform/storage/FloatCache.h"

namespace mtb {

// Synthesised sounds kept in the data directory's cache, so the long music loops are made once
// rather than on every start.
class ClipCache {
 public:
  static const FloatCache::Kind kKind;

  // Starts a key for one synthesiser; Add folds in each parameter that shapes the samples.
  class Key : public FloatCache::Key {
   public:
    explicit Key(const char* synth);
  };

  static std::optional<std::vector<float>> Read(const FloatCache::Key& key) { return FloatCache::Read(kKind, key); }
  static void Write(const FloatCache::Key& key, const std::vector<float>& samples) {
    FloatCache::Write(kKind, key, samples);
  }
};

}  // namespace mtb
