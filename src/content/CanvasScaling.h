#pragma once
#include "platform/ui/Canvas.h"

namespace mtb {

// Every screen of the game is laid out for this size and scaled to the window, matching a blend of
// width and height so both wide and tall windows keep the whole layout on screen.
inline constexpr Vector2 kUiReferenceResolution{1280.0f, 720.0f};
inline constexpr float kUiMatchWidthOrHeight = 0.5f;

inline Canvas* ScaleWithScreen(Canvas* canvas) {
  canvas->referenceResolution = kUiReferenceResolution;
  canvas->matchWidthOrHeight = kUiMatchWidthOrHeight;
  return canvas;
}

}  // namespace mtb
