#pragma once
#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"

namespace mtb {

class Button;
class Image;
class Sprite;
class Text;

// Makes a level button that the level selection locked look locked: a darker face with a padlock
// and the level's number under it (the selection hides the button's own number then). Follows the
// button's interactable state every frame, so it needs no word from the selection.
class LockedLevelLook final : public Behaviour {
 public:
  // Adds the look, with its padlock and number, to a level button.
  static LockedLevelLook* Attach(Button* button, int level, Sprite* padlock);

  static constexpr Color kLockedFace = Color(0.2f, 0.24f, 0.32f, 1);

  void LateUpdate() override;
  bool Shown() const;

 private:
  Ref<Button> button_;
  Ref<Image> face_;
  Ref<GameObject> badge_;
  Color openFace_ = Color::white;
};

}  // namespace mtb
