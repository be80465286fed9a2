#include "platform/render/gl/GlWindow.h"

namespace mtb {

// The page's canvas is the display; WebGL 2 is OpenGL ES 3.0.
bool HasDisplay() { return true; }
bool PrefersGles() { return true; }

}  // namespace mtb
