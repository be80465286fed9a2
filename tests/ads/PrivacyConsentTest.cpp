/*
 * Follows the privacy consent from the region check through the dialogue to the stored answer and
 * the ad SDK. The region answer decides whether the dialogue opens; an open dialogue slows game
 * time and holds mediation back until it is closed or accepted. The choice lives in the
 * "ConsentGiven" preference, where 2 is undecided, 1 given and 0 declined, and it outlives an
 * engine restart. Tests set the region answer before starting the controller, then press the real
 * toggles and buttons and look at the preference and the recorded SDK calls.
 */
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "ads/AdsFixture.h"
#include "ads/ConsentDialogue.h"
#include "ads/TGSettings.h"
#include "ads/TG_PrivacyConsent.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/sdk/AdMediation.h"
#include "platform/config/Config.h"
#include "platform/sdk/NativeServices.h"
#include "platform/sdk/headless/HeadlessNativeServices.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "support/WebWait.h"

namespace mtb {
namespace {

class PrivacyConsentTest : public test::AdsFixture {
 protected:
  // Needs a live controller, as Instance() is dereferenced unchecked. Pointers obtained here or
  // from Dialogue() belong to the running engine and must be fetched again after Restart().
  TG_PrivacyConsent* Consent() { return Tollgate::Instance()->_Privacy.Get(); }
  ConsentDialogue* Dialogue() { return Consent()->_consent.Get(); }
  void Restart() {
    RestartEngine();
    Configure();
  }
  // The assertion ends this helper and not the calling test, which carries on after a failed
  // press.
  void Press(Component* control) { ASSERT_TRUE(EventSystem::Press(control->gameObject())); }
};

TEST_F(PrivacyConsentTest, TheRegionAnswerDecidesTheDialogueAndTheStoredConsent) {
  struct Case {
    const char* name;
    std::string body;
    int status;
    double delay;
    bool refused;
    EEARegionStatus region;
    int stored;  // "ConsentGiven" after start-up on a first run
    bool shown;
    const char* log;
  };
  const char* error = "Fairwind: Region Status : Validate EEA region status via Google service error: ";
  // Failures count as Unknown, which on a first run stores consent as given and opens no dialogue.
  // A body of plain "null" also ends as Unknown, but is logged as a region status instead of an
  // error.
  const Case cases[] = {
      {"EEA", R"({"is_request_in_eea_or_unknown":true})", 200, 0, false, EEARegionStatus::InEEA, 2, true,
       "Fairwind: Region Status : InEEA"},
      {"outside", R"({"is_request_in_eea_or_unknown":false,"other":1})", 200, 0, false, EEARegionStatus::NotInEEA, 1,
       false, "Fairwind: Region Status : NotInEEA"},
      {"slow but answering", R"({"is_request_in_eea_or_unknown":true})", 200, 0.3, false, EEARegionStatus::InEEA, 2, true,
       "Fairwind: Region Status : InEEA"},
      {"HTTP 500", "oops", 500, 0, false, EEARegionStatus::Unknown, 1, false, error},
      {"malformed", "{is_request", 200, 0, false, EEARegionStatus::Unknown, 1, false, error},
      {"null", "null", 200, 0, false, EEARegionStatus::Unknown, 1, false, "Fairwind: Region Status : Unknown"},
      {"missing member", R"({"eea":true})", 200, 0, false, EEARegionStatus::Unknown, 1, false, error},
      {"not a boolean", R"({"is_request_in_eea_or_unknown":"yes"})", 200, 0, false, EEARegionStatus::Unknown, 1, false, error},
      {"refused", "", 200, 0, true, EEARegionStatus::Unknown, 1, false, error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    // Preferences survive Restart(), so without this the answer stored by one case would decide
    // the next, and no case after the first would be a first run.
    PlayerPrefs::DeleteAll();
    SetRegion(c.body, c.status, c.delay);
    if (c.refused) {
      std::string e;
      ASSERT_TRUE(Config::Set("regionService", test::LoopbackServer::RefusedUrl(), &e));
    }
    const uint64_t since = Log::NextSerial();
    CreateController()->Initialize();
    // The fallback of -1 tells a value that was written from one that is missing: 2 must already
    // be stored while the region request is still open.
    EXPECT_EQ(PlayerPrefs::GetInt("ConsentGiven", -1), 2) << "undecided until the region is known";
    SettleWeb();
    EXPECT_EQ(Consent()->Region, c.region);
    EXPECT_EQ(PlayerPrefs::GetInt("ConsentGiven", -1), c.stored);
    EXPECT_EQ(Consent()->isShown(), c.shown);
    // The dialogue slows the game to a thousandth of its speed instead of stopping it at 0.
    EXPECT_FLOAT_EQ(Time::timeScale(), c.shown ? 0.001f : 1.0f);
    EXPECT_EQ(Log::CountContaining(c.log, since), 1u);
    // Mediation starts only once the dialogue is out of the way.
    EXPECT_EQ(Log::CountContaining("Fairwind: Initializing Mediation!", since), c.shown ? 0u : 1u);
  }
}

TEST_F(PrivacyConsentTest, AnswersAreKeptAcrossRestarts) {
  SetRegion(R"({"is_request_in_eea_or_unknown":true})");
  StartUp();
  ASSERT_TRUE(Consent()->isShown());
  ConsentDialogue* dialogue = Dialogue();
  EXPECT_TRUE(dialogue->ConsentToggle->isOn()) << "ticked for the player";
  EXPECT_FALSE(dialogue->PrivacyToggle->isOn());
  EXPECT_FALSE(dialogue->AcceptButton->interactable());
  EXPECT_TRUE(dialogue->CloseButton->interactable());

  // Close without answering: still undecided, asked again next time.
  Press(dialogue->CloseButton.Get());
  EXPECT_EQ(PlayerPrefs::GetInt("ConsentGiven"), 2);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  Restart();
  StartUp();
  ASSERT_TRUE(Consent()->isShown());

  // Accept with the consent box unticked: declined, and not asked again.
  dialogue = Dialogue();
  // Ticking the privacy box is what enables Accept. The consent box starts ticked, so one press
  // clears it and Accept then stores 0.
  Press(dialogue->PrivacyToggle.Get());
  Press(dialogue->ConsentToggle.Get());
  Press(dialogue->AcceptButton.Get());
  EXPECT_EQ(PlayerPrefs::GetInt("ConsentGiven"), 0);
  SettleWeb();
  // The consent has to be the first call the mediation SDK receives, ahead of its initialization;
  // front() checks the order as well as the value.
  EXPECT_EQ(Calls("mediation").front(), "SetConsent false");
  Restart();
  StartUp();
  EXPECT_FALSE(Consent()->isShown());
  EXPECT_EQ(Calls("mediation").front(), "SetConsent false");

  // A region check that fails keeps the decline (it used to turn it into consent).
  Restart();
  SetRegion("down", 503);
  // Compare the first-run table above, where a failed check stores 1: an earlier decline takes
  // precedence over that default.
  StartUp();
  EXPECT_EQ(PlayerPrefs::GetInt("ConsentGiven"), 0);
  EXPECT_EQ(Calls("mediation").front(), "SetConsent false");

  // Outside the EEA consent is recorded as given, even over the decline.
  Restart();
  SetRegion(R"({"is_request_in_eea_or_unknown":false})");
  StartUp();
  // A definite answer from outside the EEA does overwrite the stored 0, unlike the failed check
  // before it.
  EXPECT_EQ(PlayerPrefs::GetInt("ConsentGiven"), 1);
  EXPECT_EQ(Calls("mediation").front(), "SetConsent true");
}

TEST_F(PrivacyConsentTest, InTheEEAAnUntickedPrivacyBoxBlocksBothButtons) {
  SetRegion(R"({"is_request_in_eea_or_unknown":true})");
  StartUp();
  ConsentDialogue* dialogue = Dialogue();
  Press(dialogue->PrivacyToggle.Get());
  EXPECT_TRUE(dialogue->AcceptButton->interactable());
  EXPECT_TRUE(dialogue->CloseButton->interactable());
  // Close was enabled before the box was first touched, but clearing the box again disables it
  // together with Accept. The state therefore depends on the toggle having been changed, and not
  // just on its value.
  Press(dialogue->PrivacyToggle.Get());
  EXPECT_FALSE(dialogue->AcceptButton->interactable());
  EXPECT_FALSE(dialogue->CloseButton->interactable());
  // Pressed through EventSystem directly, because Press() would demand that the press succeed.
  // What matters is that the dialogue stays open and the preference stays at 2.
  EventSystem::Press(dialogue->AcceptButton->gameObject());
  EventSystem::Press(dialogue->CloseButton->gameObject());
  EXPECT_TRUE(Consent()->isShown());
  EXPECT_EQ(PlayerPrefs::GetInt("ConsentGiven"), 2);
}

TEST_F(PrivacyConsentTest, TheMenuMayAskForTheDialogueBeforeItExistsAndReopeningDoesNotRestartMediation) {
  // The delay of 0.2 s keeps the region unknown while the menu asks for the dialogue, so the
  // request has to be remembered until the answer arrives.
  SetRegion(R"({"is_request_in_eea_or_unknown":false})", 200, 0.2);
  Tollgate* controller = CreateController();
  controller->ShowConsentDialogue();  // no consent component yet
  ASSERT_NE(controller->_Privacy, nullptr);
  EXPECT_FALSE(controller->_Privacy->isShown());
  SettleWeb();
  EXPECT_TRUE(controller->_Privacy->isShown()) << "opened once it was created";
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.001f);
  EXPECT_TRUE(controller->IsInitialized) << "outside the EEA start-up went on";

  Press(Dialogue()->CloseButton.Get());
  controller->ShowConsentDialogue();
  // Outside the EEA this run already started with consent given. Clearing the consent box and
  // accepting now is a late change of mind.
  Press(Dialogue()->PrivacyToggle.Get());
  Press(Dialogue()->ConsentToggle.Get());
  Press(Dialogue()->AcceptButton.Get());
  SettleWeb();
  // Both closing and accepting go past the point that would start mediation, but the controller is
  // already initialized, so no second fetch may follow.
  EXPECT_EQ(server.RequestCount(kIdsPath), 1u) << "mediation started once";
  EXPECT_EQ(LogCount("Fairwind: Initializing Mediation!"), 1u);
  EXPECT_TRUE(AdMediation::consent()) << "the SDK keeps this start's consent until the next start";
  const auto mediation = Calls("mediation");
  EXPECT_EQ(std::count(mediation.begin(), mediation.end(), "SetConsent true"), 1);
  EXPECT_EQ(std::count(mediation.begin(), mediation.end(), "SetConsent false"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("ConsentGiven"), 0) << "stored for the next start";
}

TEST_F(PrivacyConsentTest, DialogueTextsAndPrivacyPagesNameTheBrand) {
  // The brand is chosen before the start-up that creates the dialogue, so its texts are built with
  // this name.
  TGSettings::SetBrand(Brands::Ruemark);
  SetRegion(R"({"is_request_in_eea_or_unknown":true})");
  StartUp();
  EXPECT_EQ(Dialogue()->PrivacyText->text(), "I accept <color=#000080ff>Ruemark's</color> Privacy Policy.");
  EXPECT_EQ(Dialogue()->ConsentText->text(),
            "I consent to Ruemark's use of my data to optimize the services offered to me and to show me relevant ads.");
  // The headless native services record the address instead of opening a browser, which makes it
  // readable below.
  Dialogue()->OpenPrivacyURL();
  ASSERT_NE(NativeServices::Headless(), nullptr);
  ASSERT_FALSE(NativeServices::Headless()->openedUrls().empty());
  EXPECT_EQ(NativeServices::Headless()->openedUrls().back(), "https://www.ruemark.com/privacy-policy");

  struct Page {
    Brands brand;
    const char* url;
  };
  const Page pages[] = {{Brands::Stormpike, "https://www.stormpikegames.com/privacy/"},
                        {Brands::Glintwood, "https://www.glintwood.com/privacy"},
                        {Brands::Ruemark, "https://www.ruemark.com/privacy-policy"},
                        {Brands::Ashwell, "https://www.ashwellstudios.com/privacy.html"}};
  for (const Page& page : pages) EXPECT_EQ(ConsentDialogue::PrivacyURL(page.brand), page.url);
}

}  // namespace
}  // namespace mtb
