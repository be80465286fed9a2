/*
 * Prints a box as centre and half-size, not full size.
 */
#include "platform/math/Bounds.h"

#include <ostream>

namespace mtb {

std::ostream& operator<<(std::ostream& out, const Bounds& b) {
  return out << "Center: " << b.center << ", Extents: " << b.extents;
}

}  // namespace mtb
