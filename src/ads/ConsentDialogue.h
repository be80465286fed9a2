#pragma once
#include <string>

#include "crosspromo/SharedEnums.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace mtb {

class Button;
class Text;
class Toggle;
class TG_PrivacyConsent;

// The consent dialogue's component, on the root of its template: the privacy-policy box must be
// ticked before the answer can be given; the consent box (data use for adverts) is ticked for the
// player and may be unticked.
class ConsentDialogue final : public Behaviour {
 public:
  Ref<Toggle> PrivacyToggle;
  Ref<Text> PrivacyText;
  Ref<Toggle> ConsentToggle;
  Ref<Text> ConsentText;
  Ref<Button> AcceptButton;
  Ref<Button> CloseButton;
  Ref<TG_PrivacyConsent> _Privacy;

  void SetConsentComponent(TG_PrivacyConsent* privacy);
  void CheckConsentStatus();
  void AcceptConsentStatus();
  void CloseConsentDialogue();
  void OpenPrivacyURL();

  // The privacy page of a brand: its host from the configuration plus the brand's fixed path.
  static std::string PrivacyURL(Brands brand);
};

}  // namespace mtb
