/*
 * Checks the pure decisions made on a catalogue: which projects may be advertised, which entry is
 * shown next for each kind of advert, and which folders on disk are out of date. Most cases need
 * nothing but a list of project and type pairs, built by one helper. The clean-up test also lays
 * out a real temporary directory, because links and plain files must be told from folders there.
 */
#include "crosspromo/CatalogueRules.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "support/EngineTest.h"

namespace mtb {
namespace {
namespace fs = std::filesystem;

// Turns pairs of project and ad type into entries in the given order; the order matters, since
// rotation works on positions in this list.
std::vector<CrossPromoURL> Catalogue(const std::vector<std::pair<int, int>>& projectAndType) {
  std::vector<CrossPromoURL> entries;
  for (auto [project, type] : projectAndType) {
    CrossPromoURL e;
    e.Project = project;
    e.AdType = type;
    entries.push_back(e);
  }
  return entries;
}

TEST(Eligibility, NeedsAnIconAndAnInterstitialPictureOfTheProject) {
  struct Case {
    std::vector<std::pair<int, int>> entries;
    bool eligible;
    std::string warning;
  };
  // A project needs type 1 (icon) and type 2 (interstitial picture); duplicates and other types
  // neither help nor harm. When both are missing, the two names run together in front of one
  // shared ending. In the last row the icon and picture belong to project 3, so they do not count
  // for 12.
  const Case cases[] = {
      {{{3, 1}, {3, 1}, {3, 2}}, true, ""},
      {{{12, 1}, {12, 4}}, false, "Interstitial Ad Hasn't Been Synced"},
      {{{12, 2}, {12, 7}}, false, "Icon Ad Hasn't Been Synced"},
      {{{12, 4}, {3, 1}, {3, 2}}, false, "Icon AdInterstitial Ad Hasn't Been Synced"},
  };
  for (const Case& c : cases) {
    std::string warning;
    const int project = c.entries.front().first;
    EXPECT_EQ(CatalogueRules::IsAdEligible(project, Catalogue(c.entries), &warning), c.eligible);
    // The warning is compared for ineligible projects alone; its content after a success is left
    // open.
    if (!c.eligible) {
      EXPECT_EQ(warning, c.warning);
    }
  }
}

TEST(Eligibility, TheOnePassTableAgreesWithTheTestPerEntry) {
  // Only project 3 has both needed types. The other five entries give warnings in the order 12,
  // 12, 5, 12, 9, so a project with several entries is reported several times.
  const auto entries = Catalogue({{3, 1}, {12, 1}, {3, 2}, {12, 4}, {5, 2}, {3, 7}, {12, 4}, {9, 4}});
  std::vector<std::string> warnings;
  const auto eligible = CatalogueRules::EligibleEntries(entries, [&](const std::string& w) { warnings.push_back(w); });
  std::vector<std::string> expected;
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string warning;
    EXPECT_EQ(eligible[i], CatalogueRules::IsAdEligible(entries[i].Project, entries, &warning)) << i;
    if (!eligible[i]) expected.push_back(warning);
  }
  EXPECT_EQ(warnings, expected);  // once per ineligible entry, in answer order
}

TEST(Rotation, FollowsCatalogueOrderAndWraps) {
  // Positions: 0 icon, 1 icon, 2 picture, 3 picture, 4 icon, 5 video, 6 video interstitial,
  // 7 icon, 8 video, 9 video interstitial.
  const auto entries = Catalogue({{1, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 1}, {5, 4}, {6, 7}, {7, 1}, {8, 4}, {9, 7}});
  struct Case {
    AdTypes kind;
    int current;
    int next;
    int project;
  };
  // A current index of -1 means nothing was shown yet, so the first match is taken. Banners draw
  // on the icon entries and natives on the interstitial pictures. Video interstitials run through
  // 6 and 9 and then go on to picture 2 instead of returning to 6.
  const Case cases[] = {
      {AdTypes::ICON, -1, 0, 1},
      {AdTypes::ICON, 1, 4, 4},
      {AdTypes::ICON, 7, 0, 1},
      {AdTypes::BANNER, 0, 1, 1},
      {AdTypes::INTERSTITIAL, -1, 2, 2},
      {AdTypes::INTERSTITIAL, 2, 3, 3},
      {AdTypes::NATIVE, 3, 2, 2},
      {AdTypes::VIDEO, 5, 8, 8},
      {AdTypes::VIDEO, 8, 5, 5},
      {AdTypes::INTERSTITIALVIDEO, -1, 6, 6},
      {AdTypes::INTERSTITIALVIDEO, 6, 9, 9},
      {AdTypes::INTERSTITIALVIDEO, 9, 2, 2},  // wraps to the first interstitial picture
  };
  for (const Case& c : cases) {
    int index = c.current, project = -1;
    CatalogueRules::SelectNextAd(c.kind, entries, c.current, index, project);
    EXPECT_EQ(index, c.next) << EnumName(c.kind) << " after " << c.current;
    EXPECT_EQ(project, c.project) << EnumName(c.kind) << " after " << c.current;
  }
}

TEST(Rotation, IconsAtOneAndFourCycle) {
  const auto entries = Catalogue({{1, 2}, {1, 1}, {1, 2}, {1, 2}, {2, 1}});
  int index = -1, project = -1;
  std::vector<int> shown;
  for (int i = 0; i < 5; ++i) {
    // The same variable is the current position and the result, so every call carries on from the
    // entry shown before.
    CatalogueRules::SelectNextAd(AdTypes::ICON, entries, index, index, project);
    shown.push_back(index);
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 4, 1, 4, 1}));
}

TEST(Rotation, AKindWithoutEntriesKeepsItsIndex) {
  const auto entries = Catalogue({{1, 1}, {1, 2}});
  // With no match the index must stay at -1, which callers can read as nothing to show.
  for (AdTypes kind : {AdTypes::VIDEO, AdTypes::INTERSTITIALVIDEO, AdTypes::REWARDED}) {
    int index = -1, project = -1;
    CatalogueRules::SelectNextAd(kind, entries, -1, index, project);
    EXPECT_EQ(index, -1) << EnumName(kind);
  }
}

TEST(FolderNumbers, OnlyWholeSigned32BitNumbers) {
  EXPECT_EQ(CatalogueRules::FolderNumber("7"), 7);
  EXPECT_EQ(CatalogueRules::FolderNumber("-12"), -12);
  EXPECT_EQ(CatalogueRules::FolderNumber("007"), 7);
  EXPECT_EQ(CatalogueRules::FolderNumber("2147483647"), 2147483647);
  // 2147483648 is one above the largest signed 32-bit value. Signs other than a leading minus,
  // spaces, exponents and digits outside ASCII are refused, so such folders are not taken for
  // project folders.
  for (const char* name : {"", "-", "+7", " 7", "7 ", "7a", "2147483648", "--1", "٣", "1e3"})
    EXPECT_FALSE(CatalogueRules::FolderNumber(name).has_value()) << name;
}

TEST(CleanUp, DeletesOnlyRealNumberedFoldersThatLeftTheCatalogue) {
  test::TempDir dir;
  const fs::path root = dir.path();
  for (const char* folder : {"3", "7", "-5", "saves", "12"}) fs::create_directories(root / folder);
  std::ofstream(root / "3" / "icon.png") << "x";
  std::ofstream(root / "9") << "a file named by a number";
  fs::create_directories(root / "outside");
  fs::create_directory_symlink(root / "outside", root / "4");  // a link named by a number
  // Projects 7 and 12 are still in the catalogue, "saves" and "outside" are no numbers, 9 is a
  // file and 4 is a link. That leaves 3, although it has content, and -5.
  const auto doomed = CatalogueRules::FoldersToClean(root, Catalogue({{7, 1}, {7, 2}, {12, 1}}));
  std::vector<std::string> names;
  for (const fs::path& p : doomed) names.push_back(p.filename().string());
  // Directory iteration has no fixed order, so the names are sorted before the comparison; the
  // minus sign sorts ahead of the digits.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"-5", "3"}));
}

}  // namespace
}  // namespace mtb
