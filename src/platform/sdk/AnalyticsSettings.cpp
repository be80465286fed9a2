/*
 * Provides the analytics keys, from the built-in resource or from an empty in-memory fallback, and
 * lets callers overwrite them entry by entry.
 */
#include "platform/sdk/AnalyticsSettings.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "platform/core/PerEngine.h"
#include "platform/core/Resources.h"

namespace mtb {
namespace {

std::unique_ptr<AnalyticsSettings>& Fallback() {
  static PerEngine<std::unique_ptr<AnalyticsSettings>> fallback;
  return *fallback;
}

}  // namespace

AnalyticsSettings& AnalyticsSettings::Instance() {
  // Asked on every call, so once the resource loads it is preferred even if the fallback was
  // handed out before.
  if (auto* loaded = Resources::Load<AnalyticsSettings>(kResourcePath)) return *loaded;
  auto& fallback = Fallback();
  if (!fallback) fallback = std::make_unique<AnalyticsSettings>();
  return *fallback;
}

void AnalyticsSettings::SetGameKey(size_t entry, std::string key) {
  // Entries in between are added empty: setting entry 3 in a list of 2 makes it 4 long.
  if (platforms.size() <= entry) platforms.resize(entry + 1);
  platforms[entry].gameKey = std::move(key);
}

void AnalyticsSettings::SetSecretKey(size_t entry, std::string key) {
  if (platforms.size() <= entry) platforms.resize(entry + 1);
  platforms[entry].secretKey = std::move(key);
}

bool AnalyticsSettings::ReadJson(const nlohmann::json& json, std::string& error) {
  if (!json.is_object() || !json.contains("platforms") || !json["platforms"].is_array()) {
    error = "platforms: a list of {gameKey, secretKey} entries is needed";
    return false;
  }
  std::vector<PlatformKeys> read;
  for (const auto& entry : json["platforms"]) {
    // A missing key reads as null here, which is no string, so it is refused like a wrong type.
    if (!entry.is_object() || !entry.value("gameKey", nlohmann::json()).is_string() ||
        !entry.value("secretKey", nlohmann::json()).is_string()) {
      error = "platforms[" + std::to_string(read.size()) + "]: gameKey and secretKey must be texts";
      return false;
    }
    read.push_back({entry["gameKey"].get<std::string>(), entry["secretKey"].get<std::string>()});
  }
  // Keeps entries 0 and 1 present even for a shorter list. The member is replaced only after this,
  // so a refused list leaves the old keys in place.
  if (read.size() < 2) read.resize(2);
  platforms = std::move(read);
  return true;
}

}  // namespace mtb
