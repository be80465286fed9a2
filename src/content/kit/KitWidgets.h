#pragma once
#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace mtb {

class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;

// The few UI pieces the kit's screens are laid out from. Positions and sizes are pixels of the
// parent rectangle, from its centre. Call inside a BuildBatch.
namespace widgets {

RectTransform* Panel(Transform* parent, const std::string& name, Vector2 position, Vector2 size);
// Covers the whole parent rectangle.
RectTransform* FullPanel(Transform* parent, const std::string& name);
Image* Backdrop(RectTransform* panel, const Color& color);
Text* Label(Transform* parent, const std::string& name, const std::string& text, Vector2 position, Vector2 size,
            int fontSize = 24);
// A button with its caption in a child "Label".
Button* TextButton(Transform* parent, const std::string& name, const std::string& caption, Vector2 position,
                   Vector2 size = {200, 60});
// A bar filled from the left, for 0…1 values.
Image* FillBar(Transform* parent, const std::string& name, Vector2 position, Vector2 size);
// A screen-space canvas root drawn at `sortingOrder`.
GameObject* ScreenCanvas(const std::string& name, int sortingOrder = 0);

}  // namespace widgets
}  // namespace mtb
