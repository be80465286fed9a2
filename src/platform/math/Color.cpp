/*
 * Prints both colour types as RGBA(r, g, b, a), widening Color32's bytes to int because streams
 * write uint8_t as characters.
 */
#include "platform/math/Color.h"

#include <ostream>

namespace mtb {

std::ostream& operator<<(std::ostream& out, const Color& c) {
  return out << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}

std::ostream& operator<<(std::ostream& out, const Color32& c) {
  return out << "RGBA(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ')';
}

}  // namespace mtb
