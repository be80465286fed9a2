/*
 * Keeps the drawing surface's size and dpi for each engine; the setters ignore unusable values, so
 * readers get positive numbers.
 */
#include "platform/render/Screen.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"

namespace mtb {
namespace {

struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  float dpi = 96.0f;
};

ScreenState& State() {
  static PerEngine<ScreenState> state;
  return *state;
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }
float Screen::dpi() { return State().dpi; }

void Screen::SetResolution(int widthPixels, int heightPixels) {
  // Both sides are checked before either is stored, so 800x0 changes neither.
  if (widthPixels < 1 || heightPixels < 1) {
    Log::Error("Screen: refused the resolution " + std::to_string(widthPixels) + "x" + std::to_string(heightPixels));
    return;
  }
  State().width = widthPixels;
  State().height = heightPixels;
}

void Screen::SetDpi(float dotsPerInch) {
  // Zero, negative and NaN values fail this comparison and silently keep the old dpi.
  if (dotsPerInch > 0) State().dpi = dotsPerInch;
}

}  // namespace mtb
