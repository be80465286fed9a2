#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "crosspromo/ProjectMeta.h"
#include "crosspromo/SharedEnums.h"

namespace mtb {

// Run-time identity of the project as the kit, mediation and cross-promotion packages see it,
// plus their shared helpers: prefixed logging, the product server's failure words, the consent
// flag, orientation and platform, store pages, and the authoring tools' sync record.
// The fields start at the values below in every run (and every test engine); the kit settings
// copy theirs in through KivoSettings::OverrideSharedData.
class SharedUtils {
 public:
  // The same members as the namespace's SyncTypes; IsSynced takes this spelling.
  using SyncTypes = mtb::SyncTypes;

  static int ProjectID;  // -1 (not assigned on the product server) at start
  static std::string Signature;  // "" at start
  static bool EnableLogs;        // false at start
  static bool TestAds;           // false at start; copied from the kit settings, read by nobody here
  static Brands Brand;           // Ashwell at start
  static Platforms Platform;     // Google at start
  static ProjectCategory Category;  // Arcade at start

  // Mediation, consent, analytics and cross-promotion: "Fairwind: " lines, only with EnableLogs.
  static void ShowMessage_TG(std::string_view message);
  static void ShowWarning_TG(std::string_view message);
  static void ShowError_TG(std::string_view message);
  // Kit, ads facade and project sync: "KivoKit: " lines, only with EnableLogs.
  static void ShowMessage_Kivo(std::string_view message);
  static void ShowWarning_Kivo(std::string_view message);
  static void ShowError_Kivo(std::string_view message);

  // Whether a product-server answer reports a failure ("failed", "sorry", "invalid", "mismatch",
  // in any case). HasError_Kivo with `ignore` does not count "failed".
  static bool HasError_TG(std::string_view query);
  static bool HasError_Kivo(std::string_view query, bool ignore);

  static bool GDPRConsent();  // the stored "ConsentGiven" is exactly 1
  static int GetProjectId() { return ProjectID; }
  static Platforms GetCurrentPlatform() { return Platform; }
  static Orientation GameOrientation();

  // Opens the store page of `appID` for the current platform (nothing on UDP).
  static void OpenAppURL(std::string_view appID);
  // The address OpenAppURL opens, or nullopt for a platform without a store page.
  static std::optional<std::string> AppURL(std::string_view appID);

  // The authoring tools' sync record: ProjectSettings/ProjectMeta.asset next to the assets folder.
  static std::string GetSavePath();
  static std::optional<ProjectMeta> GetMeta();  // nullopt when the file is missing or unreadable
  static bool IsSynced(SyncTypes syncType, std::string_view platform, bool isInterstitial);

  static constexpr const char* kKivoPrefix = "KivoKit: ";
  static constexpr const char* kTollgatePrefix = "Fairwind: ";
};

}  // namespace mtb
