#pragma once
#include "platform/math/Mathf.h"

namespace mtb {

// The critically damped spring behind Vector2::SmoothDamp and Vector3::SmoothDamp, for a vector
// type V with the arithmetic operators, V::Dot, V::zero, sqrMagnitude and normalized.
template <class V>
V SmoothDampVector(const V& current, const V& target, V& currentVelocity, float smoothTime, float maxSpeed,
                   float deltaTime) {
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

  V change = current - target;
  const float maxChange = maxSpeed * smoothTime;
  if (change.sqrMagnitude() > maxChange * maxChange) change = change.normalized() * maxChange;
  const V limitedTarget = current - change;

  const V temp = (currentVelocity + omega * change) * deltaTime;
  currentVelocity = (currentVelocity - omega * temp) * decay;
  V result = limitedTarget + (change + temp) * decay;

  if (V::Dot(target - current, result - target) > 0.0f) {  // stepped past the target
    result = target;
    currentVelocity = V::zero;
  }
  return result;
}

}  // namespace mtb
