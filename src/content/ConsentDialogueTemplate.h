#pragma once
#include "crosspromo/SharedEnums.h"

namespace mtb {

class GameObject;

// The privacy consent dialogue, landscape and portrait: the privacy-policy line with its box
// "PrivacyToggle" (unticked) and the link "PrivacyLink", the data-use line with its box
// "ConsentToggle", and the buttons "AcceptButton" (unusable until the privacy box is ticked) and
// "CloseButton" (usable). Also registers the analytics SDK's own object template.
class ConsentDialogueTemplate {
 public:
  // Registers "PellixInteractive/Tollgate/Privacy/Prefabs/Consent-Dialogue (Landscape)" and
  // "... (Portrait)", and "GameAnalytics/GameAnalytics".
  static void Register();
  static GameObject* Build(Orientation orientation);

  static constexpr int kSortingOrder = 20000;  // above the screens and adverts, below the fader
};

}  // namespace mtb
