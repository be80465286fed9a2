/*
 * Eases a 2D point toward a target like a critically damped spring, with the velocity kept by the
 * caller between steps, and prints vectors as (x, y).
 */
#include "platform/math/Vector2.h"

#include <ostream>

namespace mtb {

Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target, Vector2& currentVelocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  // A zero, negative or NaN step leaves currentVelocity untouched as well.
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // Approximates exp(-x) without calling it: x = 1 gives 1 / 2.715, about 0.368.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

  Vector2 change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  if (change.sqrMagnitude() > maxChange * maxChange) change = change.normalized() * maxChange;
  const Vector2 limitedTarget = current - change;

  const Vector2 temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  Vector2 result = limitedTarget + (change + temp) * decay;

  if (Dot(target - current, result - target) > 0.0f) {  // stepped past the target
    result = target;
    // Without this the leftover speed would carry the next step beyond the target.
    currentVelocity = zero;
  }
  return result;
}

std::ostream& operator<<(std::ostream& out, const Vector2& v) {
  return out << '(' << v.x << ", " << v.y << ')';
}

}  // namespace mtb
