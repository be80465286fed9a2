/*
 * Covers the helpers and shared fields that the promotion code leans on: log lines, failure words
 * in answers, consent, orientation, store addresses and the authoring tools' sync record. The
 * first group runs on a plain engine and relies on the static fields returning to their start
 * values at each engine start. The second group adds a temporary project folder and writes sync
 * records into it, which SharedUtils then finds through the assets directory.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "crosspromo/SharedUtils.h"
#include "platform/core/Log.h"
#include "platform/core/Resources.h"
#include "platform/render/Screen.h"
#include "platform/sdk/NativeServices.h"
#include "platform/sdk/headless/HeadlessNativeServices.h"
#include "platform/storage/FileIO.h"
#include "platform/storage/PlayerPrefs.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

using SharedUtilsTest = test::EngineTest;

TEST_F(SharedUtilsTest, LogHelpersWritePrefixedLinesOnlyWhenLogsAreOn) {
  struct Helper {
    void (*write)(std::string_view);
    const char* prefix;
  };
  const std::vector<Helper> helpers = {
      {SharedUtils::ShowMessage_TG, "Fairwind: "},   {SharedUtils::ShowWarning_TG, "Fairwind: "},
      {SharedUtils::ShowError_TG, "Fairwind: "},     {SharedUtils::ShowMessage_Kivo, "KivoKit: "},
      {SharedUtils::ShowWarning_Kivo, "KivoKit: "},  {SharedUtils::ShowError_Kivo, "KivoKit: "},
  };
  // EnableLogs is off at the start of a run, so none of the six helpers may write here.
  for (const Helper& h : helpers) h.write("quiet");
  EXPECT_TRUE(Log::Lines().empty());

  SharedUtils::EnableLogs = true;
  for (const Helper& h : helpers) {
    Log::Clear();
    h.write("hello");
    ASSERT_EQ(Log::Lines().size(), 1u);
    EXPECT_EQ(Log::Lines()[0].text, std::string(h.prefix) + "hello");
    EXPECT_EQ(Log::Lines()[0].level, LogLevel::Info) << "every level writes an ordinary line";
  }
}

TEST_F(SharedUtilsTest, FailureWordsIgnoreCaseAndKivoCanIgnoreFailed) {
  struct Case {
    const char* answer;
    bool tollgate;
    bool kivo;
    bool kivoIgnoringFailed;
  };
  // The last column drops "failed" from the words searched for: "Request FAILED" then passes, but
  // "failed: invalid id" is still an error because of "invalid". Text without a failure word, the
  // empty answer included, is no error.
  const std::vector<Case> cases = {
      {"Request FAILED", true, true, false},
      {"Signature Mismatch", true, true, true},
      {"sorry, try later", true, true, true},
      {"INVALID project", true, true, true},
      {"failed: invalid id", true, true, true},
      {"{\"Data\": []}", false, false, false},
      {"", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    EXPECT_EQ(SharedUtils::HasError_TG(c.answer), c.tollgate);
    EXPECT_EQ(SharedUtils::HasError_Kivo(c.answer, false), c.kivo);
    EXPECT_EQ(SharedUtils::HasError_Kivo(c.answer, true), c.kivoIgnoringFailed);
  }
}

TEST_F(SharedUtilsTest, ConsentIsGivenOnlyByTheStoredOne) {
  EXPECT_FALSE(SharedUtils::GDPRConsent());
  // Just the stored value 1 means consent; 2, 0 and -1 do not, and neither does a missing entry,
  // as checked above.
  for (const auto& [stored, given] : std::vector<std::pair<int, bool>>{{1, true}, {2, false}, {0, false}, {-1, false}}) {
    PlayerPrefs::SetInt("ConsentGiven", stored);
    EXPECT_EQ(SharedUtils::GDPRConsent(), given) << stored;
  }
}

TEST_F(SharedUtilsTest, OrientationFollowsTheScreen) {
  EXPECT_EQ(SharedUtils::GameOrientation(), Orientation::Landscape);
  Screen::SetResolution(720, 1280);
  EXPECT_EQ(SharedUtils::GameOrientation(), Orientation::Portrait);
  // A square screen counts as landscape; portrait needs more height than width, as with 720 by
  // 1280.
  Screen::SetResolution(800, 800);
  EXPECT_EQ(SharedUtils::GameOrientation(), Orientation::Landscape);
}

TEST_F(SharedUtilsTest, StorePagesOpenThroughTheNativeServicesPerPlatform) {
  struct Case {
    Platforms platform;
    const char* expected;  // null: nothing opens
  };
  const std::vector<Case> cases = {
      {Platforms::Google, "https://play.google.com/store/apps/details?id=com.pellix.mtb"},
      {Platforms::Apple, "itms-apps://itunes.apple.com/app/idcom.pellix.mtb"},
      {Platforms::Amazon, "https://www.amazon.com/gp/mas/dl/android?p=com.pellix.mtb"},
      {Platforms::UDP, nullptr},
  };
  for (const Case& c : cases) {
    // A restart gives each case an empty list of opened addresses. It also resets Platform, so the
    // platform has to be set after it.
    RestartEngine();
    SharedUtils::Platform = c.platform;
    SharedUtils::OpenAppURL("com.pellix.mtb");
    const auto& opened = NativeServices::Headless()->openedUrls();
    if (c.expected) {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0], c.expected);
    } else {
      EXPECT_TRUE(opened.empty());
    }
  }
  // An id cannot change what the address means.
  SharedUtils::Platform = Platforms::Google;
  // The & becomes %26 and the = becomes %3D, so "x=1" stays part of the id instead of turning into
  // a second query parameter, and the encoded # does not start a fragment.
  EXPECT_EQ(SharedUtils::AppURL("a b&x=1#y"), "https://play.google.com/store/apps/details?id=a%20b%26x%3D1%23y");
}

TEST_F(SharedUtilsTest, EveryRunStartsFromTheStartValues) {
  // Each field gets a value different from its start value, so a field that the restart missed
  // would show up below.
  SharedUtils::ProjectID = 5;
  SharedUtils::Signature = "abc";
  SharedUtils::EnableLogs = true;
  SharedUtils::Brand = Brands::Stormpike;
  SharedUtils::Platform = Platforms::Apple;
  SharedUtils::Category = ProjectCategory::Word;
  RestartEngine();
  EXPECT_EQ(SharedUtils::GetProjectId(), -1);
  EXPECT_EQ(SharedUtils::Signature, "");
  EXPECT_FALSE(SharedUtils::EnableLogs);
  EXPECT_EQ(SharedUtils::Brand, Brands::Ashwell);
  EXPECT_EQ(SharedUtils::GetCurrentPlatform(), Platforms::Google);
  EXPECT_EQ(SharedUtils::Category, ProjectCategory::Arcade);
}

// The authoring tools' sync record sits in ProjectSettings next to the assets folder.
class SyncRecordTest : public test::EngineTest {
 protected:
  // The assets path is set to a folder inside the temporary project, so that its sibling
  // ProjectSettings is where the record is looked for. It is set after the engine has started.
  void SetUp() override {
    EngineTest::SetUp();
    project_ = std::make_unique<test::TempDir>();
    Resources::SetAssetsDirectory(project_->path() / "assets");
  }
  // The assets setting is undone before the folder it points into goes away, and the engine is
  // torn down last.
  void TearDown() override {
    Resources::SetAssetsDirectory("");
    project_.reset();
    EngineTest::TearDown();
  }
  void WriteRecord(const std::string& text) {
    ASSERT_TRUE(FileIO::WriteAtomically(project_->path() / "ProjectSettings" / "ProjectMeta.asset", text));
  }
  std::unique_ptr<test::TempDir> project_;
};

TEST_F(SyncRecordTest, TheRecordIsFoundNextToTheAssets) {
  EXPECT_EQ(SharedUtils::GetSavePath(), (project_->path() / "ProjectSettings" / "ProjectMeta.asset").string());
  EXPECT_FALSE(SharedUtils::GetMeta());
  EXPECT_FALSE(SharedUtils::IsSynced(SyncTypes::Project, "Google", false)) << "no record, as on a device";
}

TEST_F(SyncRecordTest, IsSyncedLooksUpTheRowOfTheSyncTypeAndPlatform) {
  ProjectMeta meta(12, "1.2", {ProjectComplete("Google", "Project", true), ProjectComplete("Apple", "Placements", true)},
                   {AdComplete("Google", "Interstitial", true)});
  WriteRecord(nlohmann::json(meta).dump());
  struct Case {
    SharedUtils::SyncTypes type;
    const char* platform;
    bool interstitial;
    bool synced;
  };
  // Type and platform must match in the same row: Project for Apple is false although there is a
  // Project row for Google and an Apple row for Placements. The Interstitial row is one of the ad
  // rows and is found only when the last argument is true. Video has no row at all, which also
  // reads as not synced.
  for (const Case& c : {Case{SyncTypes::Project, "Google", false, true}, Case{SyncTypes::Project, "Apple", false, false},
                        Case{SyncTypes::Placements, "Apple", false, true}, Case{SyncTypes::Interstitial, "Google", true, true},
                        Case{SyncTypes::Interstitial, "Google", false, false}, Case{SyncTypes::Video, "Google", true, false}}) {
    EXPECT_EQ(SharedUtils::IsSynced(c.type, c.platform, c.interstitial), c.synced)
        << EnumName(c.type) << " " << c.platform << " " << c.interstitial;
  }
  const auto read = SharedUtils::GetMeta();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->ProjectId, 12);
  // The row was built without a counter, and it reads back as 0.
  EXPECT_EQ(read->AdCompleted->at(0).SyncCounter, 0);
}

TEST_F(SyncRecordTest, ARecordWithoutAdRowsOrUnreadableAnswersFalse) {
  WriteRecord(nlohmann::json(ProjectMeta(3, "0.1")).dump());
  ASSERT_TRUE(SharedUtils::GetMeta());
  // The ad rows are absent here, not an empty list, so code that reads AdCompleted has to test it
  // first, as the lookup below must.
  EXPECT_FALSE(SharedUtils::GetMeta()->AdCompleted) << "built from id and version only";
  EXPECT_FALSE(SharedUtils::IsSynced(SyncTypes::Icon, "Google", true));

  // One text that is no JSON, one with a wrong type at the top level and one with a wrong type
  // inside a row. All three give no record and a log line, and IsSynced falls back to false.
  for (const char* bad : {"not json", R"({"ProjectId": "twelve"})", R"({"CheckList": [{"IsSynced": "yes"}]})"}) {
    WriteRecord(bad);
    Log::Clear();
    EXPECT_FALSE(SharedUtils::GetMeta()) << bad;
    EXPECT_TRUE(Log::Contains("project sync record")) << bad;
    EXPECT_FALSE(SharedUtils::IsSynced(SyncTypes::Project, "Google", false));
  }
}

}  // namespace
}  // namespace mtb
