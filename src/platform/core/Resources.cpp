/*
 * Holds the assets folder, the registered templates and the loaded assets in one state. A load
 * looks in the cache, then parses the JSON file, and stores the finished asset under its path,
 * which makes the cache its owner.
 */
#include "platform/core/Resources.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"

namespace mtb {
namespace {

struct ResourceState {
  std::filesystem::path assets;
  std::map<std::string, Prefab, std::less<>> prefabs;
  std::map<std::string, std::unique_ptr<Asset>, std::less<>> cache;
};

ResourceState& State() {
  // Only the cache is emptied with each engine; the folder and the registered templates carry over
  // to the next run.
  static PerEngine<ResourceState> state([](ResourceState& s) { s.cache.clear(); });
  return *state;
}

}  // namespace

std::filesystem::path Resources::AssetsDirectory() {
  ResourceState& s = State();
  if (!s.assets.empty()) return s.assets;
  // A folder set by SetAssetsDirectory wins over the variable, and an empty variable counts as
  // unset.
  if (const char* env = std::getenv("MTB_ASSETS_DIR"); env && *env) return env;
#ifdef MTB_DEFAULT_ASSETS_DIR
  return MTB_DEFAULT_ASSETS_DIR;
#else
  return "assets";
#endif
}

void Resources::SetAssetsDirectory(std::filesystem::path directory) {
  State().assets = std::move(directory);
  // Cached assets came from the previous folder; clearing destroys them, so pointers Load returned
  // earlier end here.
  State().cache.clear();
}

void Resources::RegisterPrefab(std::string path, Prefab prefab) { State().prefabs[std::move(path)] = std::move(prefab); }

// The pointer stays good as templates are added, since map nodes do not move; registering the same
// path again replaces what it points to.
const Prefab* Resources::LoadPrefab(std::string_view path) {
  auto& prefabs = State().prefabs;
  auto it = prefabs.find(path);
  return it == prefabs.end() ? nullptr : &it->second;
}

std::optional<nlohmann::json> Resources::ReadJson(std::string_view path, std::string& error, bool& missing) {
  const std::filesystem::path file = AssetsDirectory() / "Resources" / (std::string(path) + ".json");
  std::ifstream in(file, std::ios::binary);
  missing = !in;
  if (missing) {
    error = "missing file " + file.string();
    return std::nullopt;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  // With exceptions off, bad JSON comes back as a discarded value.
  auto json = nlohmann::json::parse(buffer.str(), nullptr, false);
  if (json.is_discarded()) {
    error = "not valid JSON";
    LogAssetError(path, error);
    return std::nullopt;
  }
  return json;
}

Asset* Resources::Cached(std::string_view path) {
  auto& cache = State().cache;
  auto it = cache.find(path);
  return it == cache.end() ? nullptr : it->second.get();
}

Asset* Resources::Store(std::string_view path, std::unique_ptr<Asset> asset) {
  Asset* raw = asset.get();
  State().cache[std::string(path)] = std::move(asset);
  return raw;
}

void Resources::LogAssetError(std::string_view path, const std::string& error) {
  const std::filesystem::path file = AssetsDirectory() / "Resources" / (std::string(path) + ".json");
  Log::Error(file.string() + ": " + error);
}

}  // namespace mtb
