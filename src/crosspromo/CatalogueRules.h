#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <cstdint>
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

  // IsAdEligible for every entry's project at once, in one pass over the answer (the answer for a
  // project does not depend on which of its entries asks): one flag per entry, and for each
  // ineligible entry `warn` is called with its warning.
  template <class Warn>
  static std::vector<bool> EligibleEntries(const std::vector<CrossPromoURL>& entries, Warn&& warn);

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

template <class Warn>
std::vector<bool> CatalogueRules::EligibleEntries(const std::vector<CrossPromoURL>& entries, Warn&& warn) {
  constexpr uint8_t kIcon = 1, kInterstitial = 2;
  std::unordered_map<int, uint8_t> seen;
  seen.reserve(entries.size());
  for (const CrossPromoURL& entry : entries) {
    uint8_t& flags = seen[entry.Project];
    if (entry.AdType == static_cast<int>(AdTypes::ICON)) flags |= kIcon;
    if (entry.AdType == static_cast<int>(AdTypes::INTERSTITIAL)) flags |= kInterstitial;
  }
  std::vector<bool> eligible(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const uint8_t flags = seen[entries[i].Project];
    eligible[i] = flags == (kIcon | kInterstitial);
    if (!eligible[i]) {
      std::string warning;
      if (!(flags & kIcon)) warning += "Icon Ad";
      if (!(flags & kInterstitial)) warning += "Interstitial Ad";
      warning += " Hasn't Been Synced";
      warn(warning);
    }
  }
  return eligible;
}

}  // namespace mtb
