#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "crosspromo/EnumNames.h"

namespace mtb {

// Banner sizes as the mediation settings and the product server number them.
enum class BannerSizes : int32_t { LARGE = 1, RECTANGLE = 2, BANNER = 3, SMART = 4 };

template <>
struct EnumMembers<BannerSizes> {
  static constexpr std::pair<BannerSizes, std::string_view> list[] = {
      {BannerSizes::LARGE, "LARGE"}, {BannerSizes::RECTANGLE, "RECTANGLE"}, {BannerSizes::BANNER, "BANNER"},
      {BannerSizes::SMART, "SMART"}};
};

// The product server's ids for one store platform.
struct AdIds {
  std::string ISKey, AdmobAppId, FBAppId, GAGameKey, GASecretKey, FPGameId, FPAPIKey;
  AdIds() = default;
  AdIds(std::string iSKey, std::string admobAppId, std::string fBAppId, std::string gAGameKey, std::string gASecretKey,
        std::string fPGameId, std::string fPAPIKey)
      : ISKey(std::move(iSKey)), AdmobAppId(std::move(admobAppId)), FBAppId(std::move(fBAppId)),
        GAGameKey(std::move(gAGameKey)), GASecretKey(std::move(gASecretKey)), FPGameId(std::move(fPGameId)),
        FPAPIKey(std::move(fPAPIKey)) {}
};

// One id row of the product server's answer.
struct AdIdData {
  std::string Platform;
  std::string Network;
  std::string AdKey;
};

// One banner row of the product server's answer: a BannerSizes value and the SDK's position code.
struct BannerData {
  std::string Platform;
  int32_t BannerSize = 0;
  int32_t BannerPosition = 0;
};

struct AdMobIDs {
  std::string AppID;
  AdMobIDs() = default;
  explicit AdMobIDs(std::string appID) : AppID(std::move(appID)) {}
};

struct GameAnalyticsIDs {
  std::string GameKey;
  std::string SecretKey;
  GameAnalyticsIDs() = default;
  GameAnalyticsIDs(std::string gameKey, std::string secretKey) : GameKey(std::move(gameKey)), SecretKey(std::move(secretKey)) {}
};

}  // namespace mtb
