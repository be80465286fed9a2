#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace mtb {

class Toggle;
class Transform;

// The settings panel's ghost switch. Like the panel's volumes it only previews until the panel is
// saved: Save stores the setting (and shows or hides the ghost of the race under way at once),
// Discard puts the switch back to what is stored. Opening the panel shows the stored setting.
class GhostSettingToggle final : public Behaviour {
 public:
  // A labelled tick box at height `y` of the panel, under its volume sliders; the component sits
  // on the panel itself.
  static GhostSettingToggle* Build(Transform* panel, float y);

  Ref<Toggle> toggle;

  void OnEnable() override;
  void SaveSetting();
  void DiscardSetting();
};

}  // namespace mtb
