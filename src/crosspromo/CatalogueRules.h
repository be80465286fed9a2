#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "crosspromo/CrossPromoRecords.h"
#include "crosspromo/SharedEnums.h"

namespace mtb {

// The decision rules of the cross-promotion catalogue, free of the component so the benchmark
// and the tests can run them on their own.
class CatalogueRules {
 public:
  // True once an icon (AdType 1) and an interstitial picture (AdType 2) of `project` have both
  // been seen; otherwise false and `warning` says what is missing ("Icon Ad", "Interstitial Ad",
  // or both run together, then " Hasn't Been Synced").
  static bool IsAdEligible(int project, const std::vector<CrossPromoURL>& entries, std::string* warning);

  // Whether an advert kind draws from catalogue entries of this AdType.
  static bool KindUses(AdTypes kind, int adType);

  // The rotation step of a kind: the next usable entry after `currentIndex` in catalogue order,
  // else the kind's wrap-around target (its first usable entry; for INTERSTITIALVIDEO the first
  // interstitial picture). `index` and `project` keep their values when nothing is selected.
  static void SelectNextAd(AdTypes kind, const std::vector<CrossPromoURL>& entries, int currentIndex, int& index,
                           int& project);

  // A folder name that is wholly a signed 32-bit decimal number (ASCII digits, an optional '-').
  static std::optional<int> FolderNumber(std::string_view name);

  // The direct sub-folders of `directory` to delete: real folders (not links) named by a number
  // that no entry's Project equals.
  static std::vector<std::filesystem::path> FoldersToClean(const std::filesystem::path& directory,
                                                           const std::vector<CrossPromoURL>& entries);
};

}  // namespace mtb
