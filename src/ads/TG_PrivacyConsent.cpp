/*
 * Settles the player's consent before advertising starts. InitializePrivacy starts the region
 * request, whose coroutine sets Region and ends in InitializeConsent; that creates the dialogue
 * hidden and then either shows it or calls HideConsent. HideConsent is the step that starts
 * mediation, so each path that should lead to adverts has to pass through it. The stored answer in
 * PlayerPrefs carries the decision between these steps and on to the controller.
 */
#include "ads/TG_PrivacyConsent.h"

#include <nlohmann/json.hpp>

#include "ads/ConsentDialogue.h"
#include "ads/Tollgate.h"
#include "crosspromo/SharedUtils.h"
#include "platform/config/Config.h"
#include "platform/core/Resources.h"
#include "platform/core/Time.h"
#include "platform/net/WebRequest.h"
#include "platform/storage/PlayerPrefs.h"

namespace mtb {
namespace {

constexpr const char* kRegionError = "Region Status : Validate EEA region status via Google service error: ";

}  // namespace

void TG_PrivacyConsent::InitializePrivacy() {
  // Seeding 2 keeps "not asked yet" apart from 0, a decline, which is also what the reads below
  // fall back to when the key is absent.
  if (!PlayerPrefs::HasKey(kConsentKey)) PlayerPrefs::SetInt(kConsentKey, 2);
  StartCoroutine(DetectRegionViaGoogleService());
}

Routine TG_PrivacyConsent::DetectRegionViaGoogleService() {
  auto www = WebRequest::Get(Config::Address("regionService", "/getconfig/pubvendors"));
  www->limits.maxBodyBytes = 64u << 10;  // one small JSON object
  co_await www->SendWebRequest();
  // Failures of the request or its answer end as Unknown and still fall through to
  // InitializeConsent, so a broken region service cannot hold up mediation for good.
  if (!www->error().empty()) {
    SharedUtils::ShowMessage_TG(kRegionError + www->error());
    Region = EEARegionStatus::Unknown;
  } else {
    // With exceptions turned off, malformed text comes back as a discarded value, which has to be
    // tested before anything else is asked of it.
    const nlohmann::json answer = nlohmann::json::parse(www->text(), nullptr, false);
    if (answer.is_discarded()) {
      Region = EEARegionStatus::Unknown;
      SharedUtils::ShowMessage_TG(std::string(kRegionError) + "the answer is not JSON");
    } else if (answer.is_null()) {
      Region = EEARegionStatus::Unknown;  // no object
      SharedUtils::ShowMessage_TG("Region Status : " + EnumName(Region));
    } else if (!answer.is_object() || !answer.contains("is_request_in_eea_or_unknown") ||
               !answer["is_request_in_eea_or_unknown"].is_boolean()) {
      Region = EEARegionStatus::Unknown;
      SharedUtils::ShowMessage_TG(std::string(kRegionError) +
                                  "the answer has no true or false is_request_in_eea_or_unknown");
    } else {
      Region = answer["is_request_in_eea_or_unknown"].get<bool>() ? EEARegionStatus::InEEA : EEARegionStatus::NotInEEA;
      SharedUtils::ShowMessage_TG("Region Status : " + EnumName(Region));
    }
  }
  // Must be set before InitializeConsent: if the dialogue template is missing, HideConsent would
  // otherwise take its early return and mediation would not start.
  regionChecked_ = true;
  InitializeConsent();
}

void TG_PrivacyConsent::InitializeConsent() {
  const char* path = SharedUtils::GameOrientation() == Orientation::Portrait ? kPortraitTemplate : kLandscapeTemplate;
  const Prefab* dialogueTemplate = Resources::LoadPrefab(path);
  if (!dialogueTemplate) {
    SharedUtils::ShowError_TG(std::string("Consent dialogue template missing: ") + path);
  } else {
    ConsentDialogue = Object::Instantiate(*dialogueTemplate, transform());
    ConsentDialogue->SetActive(false);
    _consent = ConsentDialogue->GetComponent<mtb::ConsentDialogue>();
    if (_consent) _consent->SetConsentComponent(this);
  }
  // Called for its effect on the stored answer, so it must precede the read below. A stored 2
  // survives it only inside the area; elsewhere it becomes 1 and the dialogue stays hidden.
  isConsentRequired();
  const int stored = PlayerPrefs::GetInt(kConsentKey, 0);
  if (stored == 2 && ConsentDialogue) ShowConsent();
  else HideConsent();
  // Honours a request made during the region check even if an answer is already stored; in that
  // case HideConsent has already started mediation and the dialogue opens over it.
  if (showRequested_ && ConsentDialogue && !isShown()) ShowConsent();
  showRequested_ = false;
}

bool TG_PrivacyConsent::isConsentRequired() {
  switch (Region) {
    case EEARegionStatus::Unknown:
      // Not knowing the region is no reason to overturn a decline the player made.
      if (PlayerPrefs::GetInt(kConsentKey, 0) != 0 || !PlayerPrefs::HasKey(kConsentKey)) PlayerPrefs::SetInt(kConsentKey, 1);
      return false;
    case EEARegionStatus::NotInEEA:
      PlayerPrefs::SetInt(kConsentKey, 1);
      return false;
    case EEARegionStatus::InEEA: return true;
  }
  return false;
}

void TG_PrivacyConsent::ShowConsent() {
  if (!ConsentDialogue) {
    showRequested_ = true;  // shown once the region check has created it
    return;
  }
  ConsentDialogue->SetActive(true);
  Time::SetTimeScale(kDialogueTimeScale);
}

// Runs both when the player dismisses the dialogue and at a start-up that needs none.
void TG_PrivacyConsent::HideConsent() {
  if (!ConsentDialogue && !regionChecked_) {
    showRequested_ = false;  // nothing to hide yet; start-up goes on when the check ends
    return;
  }
  // Only a dialogue that was on screen gives the time back: hiding one that never showed (the
  // usual start-up) must not un-pause a game the player paused meanwhile.
  const bool wasShown = isShown();
  if (ConsentDialogue) ConsentDialogue->SetActive(false);
  if (wasShown) Time::SetTimeScale(1.0f);
  // The IsInitialized test lets the dialogue be reopened and dismissed later without a second
  // start-up.
  if (Tollgate* controller = Tollgate::Instance(); controller && !controller->IsInitialized) controller->StartMediation();
}

bool TG_PrivacyConsent::isShown() const { return ConsentDialogue && ConsentDialogue->activeSelf(); }

}  // namespace mtb
