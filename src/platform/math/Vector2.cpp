/*
 * Compiles the Vector2 functions kept out of the header: printing, and damping, which hands all
 * its work to the SmoothDampVector template shared with Vector3.
 */
#include "platform/math/Vector2.h"

#include <ostream>

#include "platform/math/SmoothDampVector.h"

namespace mtb {

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  return SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed, deltaTime);
}

std::ostream& operator<<(std::ostream& out, const Vector2& v) {
  return out << '(' << v.x << ", " << v.y << ')';
}

}  // namespace mtb
