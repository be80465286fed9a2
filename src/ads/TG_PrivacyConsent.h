#pragma once
#include <string>

#include "ads/EEARegionStatus.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace mtb {

class ConsentDialogue;

// Privacy consent on the mediation controller's object: asks the outside ad service whether the
// player is in the European Economic Area, shows the consent dialogue there while the player has
// neither accepted nor declined, stores the answer as "ConsentGiven" (0 declined, 1 given,
// 2 undecided) and, once the dialogue is dismissed, lets the controller start mediation.
//
// An undetermined region records consent, except over an explicit decline: a failed region
// request must not turn a stored 0 into consent. A request to show the dialogue before it exists
// is kept and honoured once the dialogue is created.
class TG_PrivacyConsent final : public Behaviour {
 public:
  Ref<GameObject> ConsentDialogue;
  Ref<mtb::ConsentDialogue> _consent;
  EEARegionStatus Region = EEARegionStatus::Unknown;

  void InitializePrivacy();
  Routine DetectRegionViaGoogleService();
  void InitializeConsent();
  bool isConsentRequired();
  void ShowConsent();
  void HideConsent();

  bool isShown() const;
  bool regionChecked() const { return regionChecked_; }

  static constexpr const char* kConsentKey = "ConsentGiven";
  static constexpr const char* kLandscapeTemplate = "PellixInteractive/Tollgate/Privacy/Prefabs/Consent-Dialogue (Landscape)";
  static constexpr const char* kPortraitTemplate = "PellixInteractive/Tollgate/Privacy/Prefabs/Consent-Dialogue (Portrait)";
  static constexpr float kDialogueTimeScale = 0.001f;

 private:
  bool showRequested_ = false;
  bool regionChecked_ = false;
};

}  // namespace mtb
