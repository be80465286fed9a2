/*
 * Fills the consent dialogue and handles its answer. SetConsentComponent stores the owner and
 * writes the brand's texts, CheckConsentStatus sets the buttons from the privacy toggle, and both
 * accepting and closing end in the owner's HideConsent. References are tested before use, so an
 * absent part is skipped.
 */
#include "ads/ConsentDialogue.h"

#include "ads/TGSettings.h"
#include "ads/TG_PrivacyConsent.h"
#include "platform/config/Config.h"
#include "platform/sdk/NativeServices.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace mtb {

void ConsentDialogue::SetConsentComponent(TG_PrivacyConsent* privacy) {
  _Privacy = privacy;
  if (ConsentToggle) ConsentToggle->SetIsOn(true);
  const std::string brand = EnumName(TGSettings::GetBrand());
  if (PrivacyText) PrivacyText->SetText("I accept <color=#000080ff>" + brand + "'s</color> Privacy Policy.");
  if (ConsentText)
    ConsentText->SetText("I consent to " + brand +
                         "'s use of my data to optimize the services offered to me and to show me relevant ads.");
}

// A missing privacy toggle counts as not ticked. Outside the EEA the close button keeps whatever
// state it had.
void ConsentDialogue::CheckConsentStatus() {
  const bool accepted = PrivacyToggle && PrivacyToggle->isOn();
  if (AcceptButton) AcceptButton->SetInteractable(accepted);
  if (_Privacy && _Privacy->Region == EEARegionStatus::InEEA && CloseButton) CloseButton->SetInteractable(accepted);
}

// Stores 1 for a ticked consent box, else 0, before hiding; a missing toggle also stores 0.
void ConsentDialogue::AcceptConsentStatus() {
  PlayerPrefs::SetInt(TG_PrivacyConsent::kConsentKey, ConsentToggle && ConsentToggle->isOn() ? 1 : 0);
  if (_Privacy) _Privacy->HideConsent();
}

// Writes no answer, unlike accepting.
void ConsentDialogue::CloseConsentDialogue() {
  if (_Privacy) _Privacy->HideConsent();
}

std::string ConsentDialogue::PrivacyURL(Brands brand) {
  const char* path = "/privacy/";
  switch (brand) {
    case Brands::Stormpike: path = "/privacy/"; break;
    case Brands::Glintwood: path = "/privacy"; break;
    case Brands::Ruemark: path = "/privacy-policy"; break;
    case Brands::Ashwell: path = "/privacy.html"; break;
  }
  // For Ashwell the host is looked up under "privacyHosts.Ashwell" and the path is
  // "/privacy.html".
  return Config::Address("privacyHosts." + EnumName(brand), path);
}

void ConsentDialogue::OpenPrivacyURL() { NativeServices::OpenURL(PrivacyURL(TGSettings::GetBrand())); }

}  // namespace mtb
