/*
 * Desktop answers for GlWindow::Open: a display variable set to empty text counts as unset.
 */
#include <cstdlib>

#include "platform/render/gl/GlWindow.h"

namespace mtb {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

bool PrefersGles() { return false; }

}  // namespace mtb
