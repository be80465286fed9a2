/*
 * Puts a ghost tick box on the settings panel and keeps it in step with the setting GhostBike
 * stores; a click changes only the box until SaveSetting reads it.
 */
#include "content/replay/GhostSettingToggle.h"

#include "content/kit/KitWidgets.h"
#include "content/replay/GhostBike.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Toggle.h"

namespace mtb {

GhostSettingToggle* GhostSettingToggle::Build(Transform* panel, float y) {
  // In line with the volume sliders' labels and their left end.
  widgets::Label(panel, "Ghosts Label", "Ghost", {-220, y}, {200, 40});
  RectTransform* box = widgets::Panel(panel, "Ghosts", {-76, y}, {48, 48});
  widgets::Backdrop(box, Color(1, 1, 1, 1));
  Image* mark = widgets::Backdrop(widgets::Panel(box->transform(), "Checkmark", {0, 0}, {32, 32}), Color(0.1f, 0.5f, 0.1f, 1));
  // Keeps the mark from catching pointer hits meant for the box under it.
  mark->raycastTarget = false;
  auto* tick = box->gameObject()->AddComponent<Toggle>();
  tick->SetGraphic(mark);
  auto* setting = panel->gameObject()->AddComponent<GhostSettingToggle>();
  setting->toggle = tick;
  // Set without notifying, since this shows the stored value and is not a choice by the player.
  tick->SetIsOnWithoutNotify(GhostBike::Enabled());
  return setting;
}

void GhostSettingToggle::OnEnable() {
  if (Toggle* tick = toggle) tick->SetIsOnWithoutNotify(GhostBike::Enabled());
}

void GhostSettingToggle::SaveSetting() {
  Toggle* tick = toggle;
  if (!tick) return;
  const bool on = tick->isOn();
  if (on != GhostBike::Enabled()) GhostBike::SetEnabled(on);
  // Runs even when the stored value was already right; it reaches only ghosts already attached and
  // creates none.
  for (GhostBike* ghost : FindObjectsOfType<GhostBike>()) ghost->SetShown(on);
}

void GhostSettingToggle::DiscardSetting() {
  if (Toggle* tick = toggle) tick->SetIsOnWithoutNotify(GhostBike::Enabled());
}

}  // namespace mtb
