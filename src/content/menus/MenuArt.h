#pragma once
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace mtb {

class Button;
class GameObject;
class Sprite;
class Transform;

// Pieces the menu scenes share beyond the kit's widgets.
namespace menu_art {

// A flat square sprite of one colour, named `name` (the name scripts and dumps show).
Sprite* FlatSprite(const std::string& name, const Color& color);
// A text button wired to `target`'s `method`, named after the operation it runs.
template <class T>
Button* ActionButton(Transform* parent, const std::string& name, const std::string& caption, Vector2 position,
                     T* target, void (T::*method)(), Vector2 size = {260, 60});
// The main camera every menu scene has (the desktop renders from it).
GameObject* MenuCamera();
// The sound controller template, as every scene that plays sound instantiates it.
void SoundController();

}  // namespace menu_art
}  // namespace mtb

#include "content/kit/KitWidgets.h"
#include "platform/ui/Button.h"

namespace mtb::menu_art {

template <class T>
Button* ActionButton(Transform* parent, const std::string& name, const std::string& caption, Vector2 position,
                     T* target, void (T::*method)(), Vector2 size) {
  Button* button = widgets::TextButton(parent, name, caption, position, size);
  button->onClick().AddPersistentListener(target, method);
  return button;
}

}  // namespace mtb::menu_art
