#pragma once
#include "platform/core/Ref.h"
#include "platform/math/Vector2.h"

namespace mtb {

class GameObject;

// One pointer's press as the UI handlers see it. Positions are screen pixels from the bottom
// left. A press made by object (tests, scripts) sits at the centre of the pressed object's
// rectangle and says so in byObject.
struct PointerEventData {
  int pointerId = 0;
  Vector2 position = Vector2::zero;
  Vector2 pressPosition = Vector2::zero;
  Vector2 delta = Vector2::zero;
  int clickCount = 0;
  bool byObject = false;
  bool eligibleForClick = false;
  Ref<GameObject> pointerPress;           // the object that received pointer-down
  Ref<GameObject> rawPointerPress;        // what the pointer hit at pointer-down
  Ref<GameObject> pointerCurrentRaycast;  // what the pointer is over now
};

}  // namespace mtb
