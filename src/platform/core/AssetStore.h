#pragma once
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace mtb {

// Owns the assets made at run time (textures, sprites, clips, mixers, materials, meshes,
// animation controllers) for the life of the engine, so game code can hold them by plain pointer
// or Ref<T> as it would an authored asset. Release frees one early; Ref<T> to it then reads null.
class AssetStore final : public EngineSystem {
 public:
  template <class T, class... Args>
  static T* Create(Args&&... args) {
    auto asset = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    T* raw = asset.get();
    Engine::Current().System<AssetStore>().owned_.push_back(std::move(asset));
    return raw;
  }

  static void Release(const Object* asset) {
    auto& owned = Engine::Current().System<AssetStore>().owned_;
    auto it = std::find_if(owned.begin(), owned.end(), [&](const auto& o) { return o.get() == asset; });
    if (it != owned.end()) owned.erase(it);
  }

  size_t count() const { return owned_.size(); }

 private:
  std::vector<std::unique_ptr<Object>> owned_;
};

}  // namespace mtb
