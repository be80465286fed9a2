#include "platform/physics/WheelFrictionCurve.h"

#include <algorithm>
#include <cmath>

namespace mtb {

float WheelFrictionCurve::Evaluate(float slip) const {
  const float s = std::fabs(slip);
  if (!std::isfinite(s) || !(stiffness > 0.0f)) return 0.0f;
  float value;
  if (extremumSlip > 0.0f && s < extremumSlip) {
    // Parabola through (0, 0) meeting the extremum with zero slope: steepest near zero slip, as a
    // tyre's linear range is.
    const float t = s / extremumSlip;
    value = extremumValue * t * (2.0f - t);
  } else if (asymptoteSlip > extremumSlip && s < asymptoteSlip) {
    const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    value = extremumValue + (asymptoteValue - extremumValue) * t * t * (3.0f - 2.0f * t);
  } else {
    value = asymptoteValue;
  }
  return std::max(0.0f, value * stiffness);
}

}  // namespace mtb
