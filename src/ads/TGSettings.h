#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ads/TGRecords.h"
#include "crosspromo/SharedEnums.h"
#include "platform/core/Asset.h"
#include "platform/sdk/AdMediation.h"

namespace mtb {

// The mediation package's settings: app keys and the other services' ids per store platform,
// banner size and position, interstitial spacing, the brand of the consent dialogue and the
// account signature. Read once per run from
// assets/Resources/PellixInteractive/Tollgate/TGSettings.json (a fresh object with the defaults
// below when missing or unreadable); the product server's ids override it in memory.
class TGSettings final : public Asset {
 public:
  static TGSettings& Instance();

  static std::string GetSignature();
  static Brands GetBrand();
  static Platforms GetPlatform();
  static float GetAdTimer();
  static std::string GetMediationKey_Google();
  static std::string GetMediationKey_Apple();
  static std::string GetFacebookKey();
  static bool GetLogs();
  static bool GetValidation();
  static int32_t GetBannerPosition();
  static std::string GetAdmobAppID();
  static MediationBannerSize GetBannerSize();
  static void SetBrand(Brands brand);
  static void SetPlatform(Platforms platform);

  // Applies the product server's banner rows and id rows (then SetMediationIDs).
  static void SetMediationDataFromServer(const std::vector<BannerData>& bannerData, const std::vector<AdIdData>& adIdData);
  static void SetMediationIDs();
  static void SetBannerValues();

  // One field by name from its text form (scripts, tests): a JSON value, or plain text for a
  // text field; enumerations by member name. False with `error` for an unknown field or value.
  static bool SetField(std::string_view field, std::string_view text, std::string* error);

  static constexpr const char* TGSettingsAssetName = "TGSettings";
  static constexpr const char* TGSettingsPath = "Resources/PellixInteractive/Tollgate";
  static constexpr const char* TGSettingsAssetExtension = ".asset";
  static constexpr const char* kResourcePath = "PellixInteractive/Tollgate/TGSettings";

  bool EnablePlugin = false;  // authoring only
  std::string UserSignature;  // sent as "Signature"
  std::string BundleIdentifier;  // authoring only
  Brands Brand = Brands::Stormpike;
  Platforms Platform = Platforms::Google;
  float AdDelay = 30.0f;  // seconds of real time between interstitials
  std::string MEDKEY_Google, MEDKEY_Amazon, MEDKEY_Apple;
  AdMobIDs AdmobIDs_Google, AdmobIDs_Amazon, AdmobIDs_Apple;
  std::string Facebook_AppID;
  std::string FramePlay_GameID, FramePlay_APIKey;
  GameAnalyticsIDs GameAnalyticsIDs_Google, GameAnalyticsIDs_Amazon, GameAnalyticsIDs_Apple;
  AdIds Google_IDs, Amazon_IDs, Apple_IDs;
  BannerData banner_Google, banner_Apple, banner_Amazon;
  std::string error;  // authoring validation message
  std::vector<std::string> SKAdNetworkIDs;  // build time only
  BannerSizes BannerSize = BannerSizes::SMART;
  int32_t BannerPosition = kBannerPositionBottom;
  bool Logs = false;
  bool Validation = false;

  bool ReadJson(const nlohmann::json& json, std::string& error) override;
};

}  // namespace mtb
