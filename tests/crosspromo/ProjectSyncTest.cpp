/*
 * Checks how a project's remote settings are read and applied. The first test feeds answer texts
 * straight to the two readers; the others run a Kivo_Initializer against the in-process server and
 * look at its report and at KivoSettings. The project answer comes first and sets the switches,
 * and the placements are requested after it succeeds. A failure in the second step leaves the
 * result of the first in place.
 */
#include <gtest/gtest.h>

#include "PromoFixture.h"
#include "SampleData.h"
#include "ads/TG_PrivacyConsent.h"
#include "ads/Tollgate.h"
#include "crosspromo/Kivo_Initializer.h"
#include "crosspromo/ProjectSyncAnswers.h"
#include "crosspromo/SharedUtils.h"
#include "kit/KivoSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "support/WebWait.h"

namespace mtb::test {
namespace {

constexpr const char* kProject = "/kivo/fetchproject.php";
constexpr const char* kPlacements = "/kivo/fetchadplacements.php";

TEST(PlacementsAnswer, RowsBecomePlacementsAndAnUnknownNameRejectsThemAll) {
  // Use is a number read as a flag: 2 becomes true and 0 becomes false.
  auto ok = ReadPlacements(
      R"({"Data":[{"Placement":"MainMenu","PlacementType":"Both","Use":2},{"Placement":"PauseScreen","PlacementType":"Network","Use":0}]})");
  ASSERT_EQ(ok.status, AnswerStatus::Ok);
  ASSERT_EQ(ok.placements.size(), 2u);
  EXPECT_TRUE(ok.placements[0].Use);
  EXPECT_FALSE(ok.placements[1].Use);
  EXPECT_EQ(ok.placements[1].PlacementName, PlacementNames::PauseScreen);
  // Placement names are matched with their case, so "mainmenu" is not MainMenu. The next check
  // shows that Use given as the string "1" is not converted either.
  EXPECT_EQ(ReadPlacements(R"({"Data":[{"Placement":"mainmenu","PlacementType":"Both","Use":1}]})").status,
            AnswerStatus::Malformed);
  EXPECT_EQ(ReadPlacements(R"({"Data":[{"Placement":"MainMenu","PlacementType":"Both","Use":"1"}]})").status,
            AnswerStatus::Malformed);
  // "failed" alone is no failure for placements, but it is for the project answer.
  EXPECT_EQ(ReadPlacements(R"({"Data":[{"Placement":"MainMenu","PlacementType":"Both","Use":1,"Note":"failed"}]})").status,
            AnswerStatus::Ok);
  // The failure word wins over otherwise valid switches. Switches must be JSON booleans, so the
  // number 1, which is fine for Use, is malformed here, and so is valid JSON whose top level is an
  // array.
  EXPECT_EQ(ReadProjectSwitches(R"({"ShowAds":true,"Note":"failed"})").status, AnswerStatus::Refused);
  EXPECT_EQ(ReadProjectSwitches(R"({"ShowAds":1})").status, AnswerStatus::Malformed);
  EXPECT_EQ(ReadProjectSwitches(R"([true])").status, AnswerStatus::Malformed);
}

class ProjectSync : public PromoTest {
 protected:
  void SetUp() override {
    PromoTest::SetUp();
    KivoSettings::Instance().ProjectID = 3;
    KivoSettings::Instance().UserSignature = tools::SampleData::kSampleSignature;
    KivoSettings::Instance().EnableLogs = true;
    // Advertisements off and a single placement are chosen to differ from the server's sample
    // answers, so the tests can tell an applied answer (true, 7 placements) from untouched
    // settings (false, 1 placement).
    KivoSettings::Instance().EnableAdvertisements = false;
    KivoSettings::Instance().AdPlacement = {AdPlacements(true, PlacementNames::LevelFailed, PlacementTypes::Network)};
  }
  // Adds a new initialiser and runs frames until its report is finished. placementsFinished is
  // also set when the placements were never requested, so the failure cases end here too. EXPECT
  // is used because gtest's ASSERT cannot appear in a function that returns a value.
  Kivo_Initializer* Sync() {
    auto* sync = GameObject::Create("Kivo_Initializer")->AddComponent<Kivo_Initializer>();
    EXPECT_TRUE(RunFramesUntil(engine(), [&] { return sync->report().placementsFinished; }));
    return sync;
  }
  // The sign of a started controller is the TG_PrivacyConsent component on its object; without a
  // Tollgate the answer is false.
  bool ControllerAskedToStart() const {
    return Tollgate::Instance() && Tollgate::Instance()->gameObject()->GetComponent<TG_PrivacyConsent>();
  }
};

TEST_F(ProjectSync, ASuccessfulSyncOverridesSwitchesAndPlacementsThenStartsTheController) {
  GameObject::Create("Tollgate")->AddComponent<Tollgate>();
  Kivo_Initializer* sync = Sync();
  EXPECT_EQ(sync->report().project, "ok");
  EXPECT_EQ(sync->report().placements, "ok");
  EXPECT_TRUE(KivoSettings::IsAdvertisementsEnabled());
  EXPECT_TRUE(KivoSettings::IsCrossPromoEnabled());
  EXPECT_EQ(KivoSettings::Instance().AdPlacement.size(), 7u);
  EXPECT_TRUE(ControllerAskedToStart());
  EXPECT_EQ(SharedUtils::ProjectID, 3);
  // The signature travels as a form field and is never written to the log.
  EXPECT_FALSE(Log::Contains(tools::SampleData::kSampleSignature));
}

TEST_F(ProjectSync, BadProjectAnswersChangeNothingAndRequestNoPlacements) {
  struct Case {
    std::string body;
    int status;
    const char* outcome;
  };
  // Refused means a failure word was found in the text; an empty body has none and so counts as
  // malformed. A 503 is reported as a transport error whatever its body says.
  const Case cases[] = {{"Invalid Signature", 200, "refused"},
                        {"update failed", 200, "refused"},
                        {R"({"ShowAds":"yes"})", 200, "malformed"},
                        {"", 200, "malformed"},
                        {"busy", 503, "transport-error"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    server().SetAnswer(kProject, {c.status, c.body});
    Kivo_Initializer* sync = Sync();
    EXPECT_EQ(sync->report().project, c.outcome);
    EXPECT_EQ(sync->report().placements, "not-run");
    EXPECT_FALSE(KivoSettings::IsAdvertisementsEnabled());
    EXPECT_EQ(KivoSettings::Instance().AdPlacement.size(), 1u);
    EXPECT_FALSE(ControllerAskedToStart());
  }
  // The count covers all the cases above, since they share one server.
  EXPECT_EQ(server().RequestCount(kPlacements), 0u);
}

TEST_F(ProjectSync, BadPlacementAnswersKeepTheBuiltInPlacementsAndTheAppliedSwitches) {
  const std::pair<std::string, const char*> cases[] = {
      {"Sorry", "refused"},
      {R"({"Data":[{"Placement":"Nowhere","PlacementType":"Both","Use":1}]})", "malformed"},
      {R"({"Data":[{"Placement":"MainMenu"}]})", "malformed"},  // no type: names no member
      {R"({"Data":[{"Placement":"MainMenu","PlacementType":"Both","Use":1}])", "malformed"},
  };
  // Only the placements answer is replaced, so the project step succeeds in each pass and its
  // switches stay applied although the placements are rejected.
  for (const auto& [body, outcome] : cases) {
    SCOPED_TRACE(body);
    server().SetAnswer(kPlacements, {200, body});
    Kivo_Initializer* sync = Sync();
    EXPECT_EQ(sync->report().project, "ok");
    EXPECT_EQ(sync->report().placements, outcome);
    EXPECT_EQ(KivoSettings::Instance().AdPlacement.size(), 1u);
    EXPECT_TRUE(KivoSettings::IsAdvertisementsEnabled());
  }
}

// An empty Data array is a valid answer and clears the built-in placement, unlike a malformed one,
// which keeps it.
TEST_F(ProjectSync, AnEmptyPlacementListReplacesThePlacements) {
  server().SetAnswer(kPlacements, {200, R"({"Data":[]})"});
  EXPECT_EQ(Sync()->report().placements, "ok");
  EXPECT_TRUE(KivoSettings::Instance().AdPlacement.empty());
}

TEST_F(ProjectSync, WithoutAProjectIdNothingIsRequested) {
  // -1 marks an unset id; the sync still finishes, so Sync returns without waiting for an answer.
  KivoSettings::Instance().ProjectID = -1;
  EXPECT_EQ(Sync()->report().project, "no-project-id");
  EXPECT_TRUE(server().Requests().empty());
}

}  // namespace
}  // namespace mtb::test
