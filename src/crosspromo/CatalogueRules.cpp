/*
 * Decides which promoted projects can be shown, which entry comes next and which media folders are
 * no longer needed. The rules keep no state: callers pass in the catalogue entries and the current
 * position. Folder cleaning only reads the disk and returns a list; deleting is left to the
 * caller.
 */
#include "crosspromo/CatalogueRules.h"

#include <charconv>
#include <system_error>
#include <unordered_set>

namespace mtb {
namespace fs = std::filesystem;

// Stops at the entry that completes the pair. `warning` may be null, and it is left untouched when
// the result is true.
bool CatalogueRules::IsAdEligible(int project, const std::vector<CrossPromoURL>& entries, std::string* warning) {
  bool icon = false, interstitial = false;
  for (const CrossPromoURL& entry : entries) {
    if (entry.Project != project) continue;
    icon = icon || entry.AdType == static_cast<int>(AdTypes::ICON);
    interstitial = interstitial || entry.AdType == static_cast<int>(AdTypes::INTERSTITIAL);
    if (icon && interstitial) return true;
  }
  if (warning) {
    warning->clear();
    if (!icon) *warning += "Icon Ad";
    if (!interstitial) *warning += "Interstitial Ad";
    *warning += " Hasn't Been Synced";
  }
  return false;
}

// Banners share the icon entries and native adverts share the interstitial pictures; the two video
// kinds each have their own.
bool CatalogueRules::KindUses(AdTypes kind, int adType) {
  switch (kind) {
    case AdTypes::ICON:
    case AdTypes::BANNER: return adType == static_cast<int>(AdTypes::ICON);
    case AdTypes::INTERSTITIAL:
    case AdTypes::NATIVE: return adType == static_cast<int>(AdTypes::INTERSTITIAL);
    case AdTypes::INTERSTITIALVIDEO: return adType == static_cast<int>(AdTypes::INTERSTITIALVIDEO);
    case AdTypes::VIDEO: return adType == static_cast<int>(AdTypes::VIDEO);
    default: return false;
  }
}

void CatalogueRules::SelectNextAd(AdTypes kind, const std::vector<CrossPromoURL>& entries, int currentIndex, int& index,
                                  int& project) {
  // The wrap-around target of the video interstitial is the first interstitial picture.
  const AdTypes wrapKind = kind == AdTypes::INTERSTITIALVIDEO ? AdTypes::INTERSTITIAL : kind;
  int wrapTarget = -1;
  for (size_t i = 0; i < entries.size(); ++i)
    if (KindUses(wrapKind, entries[i].AdType)) {
      wrapTarget = static_cast<int>(i);
      break;
    }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!KindUses(kind, entries[i].AdType)) continue;
    const int at = static_cast<int>(i);
    if (at > currentIndex) {
      index = at;
      project = entries[i].Project;
      return;
    }
    // Provisional: the scan goes on, and a later usable entry past `currentIndex` replaces it.
    // With usable entries at 1, 4 and 6, a current index of 4 moves to 6, and 6 wraps to 1. At -1
    // the first usable entry has already been returned above.
    if (currentIndex != -1 && wrapTarget >= 0) {
      index = wrapTarget;
      project = entries[static_cast<size_t>(wrapTarget)].Project;
    }
  }
}

// The digit check refuses "+5" and "12a"; from_chars then refuses what does not fit an int, such
// as "2147483648". Leading zeros pass, so "007" is 7.
std::optional<int> CatalogueRules::FolderNumber(std::string_view name) {
  const std::string_view digits = !name.empty() && name.front() == '-' ? name.substr(1) : name;
  if (digits.empty()) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  int value = 0;
  auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
  if (ec != std::errc() || end != name.data() + name.size()) return std::nullopt;
  return value;
}

// With no entries at all, every numbered folder is returned, so callers should pass a complete
// catalogue. Other names are left alone.
std::vector<fs::path> CatalogueRules::FoldersToClean(const fs::path& directory, const std::vector<CrossPromoURL>& entries) {
  std::unordered_set<int> kept;
  for (const CrossPromoURL& entry : entries) kept.insert(entry.Project);
  std::vector<fs::path> doomed;
  std::error_code ec;
  // The error_code forms do not throw: a directory that cannot be opened gives an empty list.
  for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
    // symlink_status: a link to a folder is a link, and links are never followed or removed.
    if (it->symlink_status(ec).type() != fs::file_type::directory) continue;
    const auto number = FolderNumber(it->path().filename().string());
    if (number && !kept.count(*number)) doomed.push_back(it->path());
  }
  return doomed;
}

}  // namespace mtb
