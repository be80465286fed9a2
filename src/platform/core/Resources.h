#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "platform/core/Asset.h"
#include "platform/core/Prefab.h"

namespace mtb {

// Built-in resources by path: templates registered by content, and settings assets read from
// JSON under <assets>/Resources/. Loaded assets are cached for the run (one engine's life).
class Resources {
 public:
  // $MTB_ASSETS_DIR when set, else the assets folder of the source tree this build came from.
  static std::filesystem::path AssetsDirectory();
  static void SetAssetsDirectory(std::filesystem::path directory);

  static void RegisterPrefab(std::string path, Prefab prefab);
  static const Prefab* LoadPrefab(std::string_view path);

  // Null when the file is missing; null and a logged error when it is unreadable or invalid.
  template <class T>
  static T* Load(std::string_view path);

  // <assets>/Resources/<path>.json parsed, or nullopt with `error` set.
  static std::optional<nlohmann::json> ReadJson(std::string_view path, std::string& error, bool& missing);

 private:
  static Asset* Cached(std::string_view path);
  static Asset* Store(std::string_view path, std::unique_ptr<Asset> asset);
  static void LogAssetError(std::string_view path, const std::string& error);
};

template <class T>
T* Resources::Load(std::string_view path) {
  static_assert(std::is_base_of_v<Asset, T>, "Resources::Load reads Asset types");
  if (Asset* cached = Cached(path)) return dynamic_cast<T*>(cached);
  std::string error;
  bool missing = false;
  auto json = ReadJson(path, error, missing);
  if (!json) return nullptr;
  auto asset = std::make_unique<T>();
  if (!asset->ReadJson(*json, error)) {
    LogAssetError(path, error);
    return nullptr;
  }
  const size_t slash = path.find_last_of('/');
  asset->name = std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
  return static_cast<T*>(Store(path, std::move(asset)));
}

}  // namespace mtb
