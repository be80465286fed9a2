#pragma once
#include <string>
#include <vector>

#include "platform/core/Asset.h"

namespace mtb {

// The analytics SDK's own settings object, the built-in resource "GameAnalytics/Settings": one
// entry of keys per build platform (entry 0 Android stores, entry 1 Apple). The mediation
// settings may overwrite the keys in memory from the product server; nothing is written back.
class AnalyticsSettings final : public Asset {
 public:
  struct PlatformKeys {
    std::string gameKey;
    std::string secretKey;  // signs what goes to the collector; never written to a file or log
  };

  // Loaded on first use; two empty entries when the resource is missing or unreadable.
  static AnalyticsSettings& Instance();
  static constexpr const char* kResourcePath = "GameAnalytics/Settings";

  std::vector<PlatformKeys> platforms{2};

  void SetGameKey(size_t entry, std::string key);
  void SetSecretKey(size_t entry, std::string key);
  bool ReadJson(const nlohmann::json& json, std::string& error) override;
};

}  // namespace mtb
