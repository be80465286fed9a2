/*
 * Builds the consent dialogue's object tree in code and registers it as a prefab for each
 * orientation. Build picks sizes and positions for portrait or landscape, creates the boxes, texts
 * and buttons, then adds a ConsentDialogue to the root, fills its fields with those widgets and
 * ties their events to its methods. Register hands Resources a function per orientation instead of
 * a finished object.
 */
#include "content/ConsentDialogueTemplate.h"

#include "ads/ConsentDialogue.h"
#include "ads/TG_PrivacyConsent.h"
#include "content/kit/KitWidgets.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Resources.h"
#include "platform/sdk/AnalyticsService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace mtb {
namespace {

// A tick box with its check mark and the line it answers beside it.
Toggle* TickBox(Transform* parent, const std::string& name, Vector2 position, bool on) {
  RectTransform* box = widgets::Panel(parent, name, position, {48, 48});
  widgets::Backdrop(box, Color(1, 1, 1, 1));
  Image* mark = widgets::Backdrop(widgets::Panel(box->transform(), "Checkmark", {0, 0}, {32, 32}), Color(0.1f, 0.5f, 0.1f, 1));
  // Lets touches on the mark pass through to the box beneath it, which carries the Toggle.
  mark->raycastTarget = false;
  auto* toggle = box->gameObject()->AddComponent<Toggle>();
  toggle->SetGraphic(mark);
  // Sets the starting state without raising onValueChanged.
  toggle->SetIsOnWithoutNotify(on);
  return toggle;
}

}  // namespace

GameObject* ConsentDialogueTemplate::Build(Orientation orientation) {
  const bool portrait = orientation == Orientation::Portrait;
  const Vector2 size = portrait ? Vector2{640, 900} : Vector2{1000, 560};
  // Leaves 180 units for the tick box and margins: the text is 460 wide in portrait and 820 in
  // landscape.
  const float textWidth = size.x - 180;

  GameObject* root = widgets::ScreenCanvas(portrait ? "Consent-Dialogue (Portrait)" : "Consent-Dialogue (Landscape)",
                                           kSortingOrder);
  RectTransform* dim = widgets::FullPanel(root->transform(), "Dim");
  widgets::Backdrop(dim, Color(0, 0, 0, 0.6f));  // takes the touches meant for the game behind
  RectTransform* panel = widgets::Panel(root->transform(), "Panel", {0, 0}, size);
  widgets::Backdrop(panel, Color(0.96f, 0.96f, 0.96f, 1));
  Transform* body = panel->transform();

  widgets::Label(body, "Title", "Your privacy", {0, size.y / 2 - 60}, {textWidth, 60}, 36)->fontStyle = FontStyle::Bold;

  const float privacyY = portrait ? 180 : 90;
  const float consentY = portrait ? -60 : -40;
  const float lineX = 40;
  // Measured from the panel's centre, the box sits 60 units in from the left edge: x is -260 in
  // portrait and -440 in landscape.
  Toggle* privacy = TickBox(body, "PrivacyToggle", {-size.x / 2 + 60, privacyY}, false);
  Text* privacyText = widgets::Label(body, "PrivacyText", "", {lineX, privacyY}, {textWidth, 80}, 24);
  privacyText->SetColor(Color(0.1f, 0.1f, 0.1f, 1));
  Button* link = widgets::TextButton(body, "PrivacyLink", "Read the Privacy Policy", {lineX, privacyY - 70}, {360, 44});

  Toggle* consent = TickBox(body, "ConsentToggle", {-size.x / 2 + 60, consentY}, false);
  Text* consentText = widgets::Label(body, "ConsentText", "", {lineX, consentY}, {textWidth, portrait ? 180.0f : 120.0f}, 22);
  consentText->SetColor(Color(0.1f, 0.1f, 0.1f, 1));

  const float buttonsY = -size.y / 2 + 70;
  Button* accept = widgets::TextButton(body, "AcceptButton", "Accept", {portrait ? 0.0f : 140.0f, buttonsY}, {240, 70});
  // Portrait stacks Close 90 units above Accept, at y -290 and -380; landscape puts them side by
  // side at y -210, 140 units either side of the centre.
  Button* close = widgets::TextButton(body, "CloseButton", "Close", {portrait ? 0.0f : -140.0f, portrait ? buttonsY + 90 : buttonsY},
                                      {240, 70});
  // Matches the unticked privacy box, which raised no event that could have set this.
  accept->SetInteractable(false);
  close->SetInteractable(true);

  auto* dialogue = root->AddComponent<ConsentDialogue>();
  dialogue->PrivacyToggle = privacy;
  dialogue->PrivacyText = privacyText;
  dialogue->ConsentToggle = consent;
  dialogue->ConsentText = consentText;
  dialogue->AcceptButton = accept;
  dialogue->CloseButton = close;
  // The new value is dropped and CheckConsentStatus is called without it; the consent box gets no
  // listener here, so ticking it does not trigger the check.
  privacy->onValueChanged().AddPersistentListener([dialogue](bool) { dialogue->CheckConsentStatus(); });
  accept->onClick().AddPersistentListener(dialogue, &ConsentDialogue::AcceptConsentStatus);
  close->onClick().AddPersistentListener(dialogue, &ConsentDialogue::CloseConsentDialogue);
  link->onClick().AddPersistentListener(dialogue, &ConsentDialogue::OpenPrivacyURL);
  return root;
}

void ConsentDialogueTemplate::Register() {
  // The prefab names repeat the names Build gives the two root canvases.
  Resources::RegisterPrefab(TG_PrivacyConsent::kLandscapeTemplate,
                            Prefab{"Consent-Dialogue (Landscape)", [] { return Build(Orientation::Landscape); }});
  Resources::RegisterPrefab(TG_PrivacyConsent::kPortraitTemplate,
                            Prefab{"Consent-Dialogue (Portrait)", [] { return Build(Orientation::Portrait); }});
  AnalyticsService::RegisterTemplate();
}

}  // namespace mtb
