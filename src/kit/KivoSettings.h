#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crosspromo/SharedEnums.h"
#include "kit/AdPlacements.h"
#include "kit/KitEnums.h"
#include "platform/core/Asset.h"

namespace mtb {

// The kit's one configuration record: identity for the product server, advert switches, store
// and social addresses, time scales, level and rider locking and the advert placements. Read
// once per run from assets/Resources/PellixInteractive/KivoKit/KivoSettings.json; a fresh object
// with the values below is used when that file is missing or unusable (logged). The project sync
// and player selection override a few values in memory; nothing is written back.
class KivoSettings final : public Asset {
 public:
  static KivoSettings& Instance();

  static std::string GetSignature();
  static int32_t GetProjectID();
  static Platforms GetPlatform();
  static Brands GetBrand();
  static bool IsAdvertisementsEnabled();
  static bool IsCrossPromoEnabled();
  static bool EnableFadeTransition();
  static float GetDefaultTimeScale();
  static float GetPauseTimeScale();
  static int32_t GetPlayableLevels();
  static bool GetLockLevels();
  static int32_t GetTotalPlayers();
  static bool GetLockPlayers();
  static std::string GetFacebookURL();
  static std::string GetInstagramURL();
  static std::string GetYoutubeURL();
  static std::optional<std::string> GetMoreGamesURL();  // by Platform; none for UDP
  static std::optional<std::string> GetRateUsURL();     // by Platform; "UPD RateUs" for UDP
  // The first placement for that screen (whether or not it is used), or none.
  static std::optional<AdPlacements> GetPlacementByName(PlacementNames placementName);
  // The campaign values the project sync set (kept private to the settings otherwise).
  static mtb::CampaignType GetCampaignType();
  static mtb::CampaignType GetReceiveUniversalAds();

  static void SetTotalPlayers(int32_t PlayersCount);
  static void OverrideProjectSettings(bool enableTestAds, bool enableAdvertismenets, bool enableCrosspromo,
                                      bool enableLogs, mtb::CampaignType campaignType,
                                      mtb::CampaignType campaignOverride);
  static void OverridePlacements(std::vector<AdPlacements> placements);
  // Copies identity, logging and platform into SharedUtils (UDP goes as Google).
  static void OverrideSharedData();

  static constexpr const char* kResourcePath = "PellixInteractive/KivoKit/KivoSettings";
  static constexpr const char* kAssetName = "KivoSettings";
  static constexpr const char* kAssetFolder = "Resources/PellixInteractive/KivoKit";
  static constexpr const char* kAssetExtension = ".asset";
  static constexpr const char* kNotFetched = "Not Fetched";

  // --- authored fields (JSON keys are the field names) -------------------------------------
  std::string UserSignature;  // sent with product-server requests
  int32_t ProjectID = 0;
  std::string ProjectName;       // editor only
  std::string CompanyName;       // editor only
  std::string BundleIdentifier;  // editor only
  std::string AppleID;           // editor only
  std::string ProjectVersion;    // editor only
  Brands Brand = Brands::Stormpike;
  ProjectCategory Category = ProjectCategory::Action;
  Platforms Platform = Platforms::Google;
  std::string Icon;  // editor only: asset path of the game's icon
  bool EnableAdvertisements = false;
  bool EnableTestAds = false;
  bool EnableCrossPromo = false;
  bool EnableLogs = false;
  std::string RateUs_Google = kNotFetched;
  std::string RateUs_Amazon = kNotFetched;
  std::string RateUs_Apple = kNotFetched;
  std::string MoreGames_Google = kNotFetched;
  std::string MoreGames_Amazon = kNotFetched;
  std::string MoreGames_Apple = kNotFetched;
  std::string SocialMedia_Facebook = kNotFetched;
  std::string SocialMedia_Instagram = kNotFetched;
  std::string SocialMedia_Youtube = kNotFetched;
  std::string PromoText_1;  // editor only
  std::string PromoText_2;  // editor only
  std::string PromoText_3;  // editor only
  std::vector<std::string> InterstitialAds;  // editor only: asset paths of the game's own pictures
  std::vector<std::string> VideoAds;         // editor only: asset paths of the game's own clips
  bool FadeTransition = true;                // read by nobody at run time
  float DefaultTimeScale = 1.0f;             // global time scale while playing
  float PauseTimeScale = 0.01f;  // while a briefing, pause, settings, result or store screen shows; not 0, so time creeps
  bool LockLevels = true;        // levels above the saved progress are locked
  int32_t PlayableLevels = 10;
  bool LockPlayers = true;  // riders need unlocking
  int32_t TotalPlayers = 3;  // overwritten by player selection with its rider count
  std::vector<AdPlacements> AdPlacement;

  // Fields not present keep the values above; the first field of the wrong kind fails the read.
  bool ReadJson(const nlohmann::json& json, std::string& error) override;

 private:
  // Set only by the project sync.
  mtb::CampaignType CampaignType = mtb::CampaignType::LocalCampaign;
  mtb::CampaignType ReceiveUniversalAds = mtb::CampaignType::UniversalCampaign;
};

}  // namespace mtb
