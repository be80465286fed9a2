/*
 * Prints a Rect as its minimum corner and size, not as two corners.
 */
#include "platform/math/Rect.h"

#include <ostream>

namespace mtb {

std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << "(x:" << r.x << ", y:" << r.y << ", width:" << r.width << ", height:" << r.height << ')';
}

}  // namespace mtb
