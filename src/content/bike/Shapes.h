#pragma once
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace mtb {

class GameObject;

// Simple visible shapes for authored objects (boxes, wheels), so a renderer has something to draw.
struct Shapes {
  static void AddBox(GameObject* object, const Vector3& size, const Color& color);
  static void AddWheel(GameObject* object, float radius);
};

}  // namespace mtb
