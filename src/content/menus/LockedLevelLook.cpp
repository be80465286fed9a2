/*
 * Keeps a level button's looks in step with whether it can be pressed. Attach builds a hidden
 * badge and remembers the face colour; LateUpdate then reads the button each frame and switches
 * both.
 */
#include "content/menus/LockedLevelLook.h"

#include <string>

#include "content/kit/KitWidgets.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mtb {

LockedLevelLook* LockedLevelLook::Attach(Button* button, int level, Sprite* padlock) {
  auto* look = button->gameObject()->AddComponent<LockedLevelLook>();
  look->button_ = button;
  look->face_ = button->gameObject()->GetComponent<Image>();
  // Taken once, so the button needs its final colour before this call: LateUpdate writes the face
  // every frame and would overwrite a later change.
  if (Image* face = look->face_) look->openFace_ = face->color();
  // After the button's own label, which the selection finds as the button's first text.
  RectTransform* badge = widgets::Panel(button->transform(), "Locked", {0, 0}, {100, 90});
  RectTransform* lock = widgets::Panel(badge->transform(), "Padlock", {0, 12}, {44, 44});
  Image* picture = widgets::Backdrop(lock, Color(0.75f, 0.78f, 0.85f, 1));
  picture->SetSprite(padlock);
  picture->raycastTarget = false;
  Text* number = widgets::Label(badge->transform(), "Number", std::to_string(level), {0, -30}, {100, 30}, 20);
  number->SetColor(Color(0.75f, 0.78f, 0.85f, 1));
  look->badge_ = badge->gameObject();
  badge->gameObject()->SetActive(false);
  return look;
}

// Answers as of the last LateUpdate, so a button locked since then still counts as open.
bool LockedLevelLook::Shown() const {
  const GameObject* badge = badge_;
  return badge && badge->activeSelf();
}

void LockedLevelLook::LateUpdate() {
  Button* button = button_;
  if (!button) return;
  const bool locked = !button->interactable();
  // The badge is switched only when the state changes, the colour written every time.
  if (GameObject* badge = badge_; badge && badge->activeSelf() != locked) badge->SetActive(locked);
  if (Image* face = face_) face->SetColor(locked ? kLockedFace : openFace_);
}

}  // namespace mtb
