#pragma once

namespace mtb {

// Grip of a tyre against its slip: rises from (0, 0) to the extremum, then falls (or rises) to the
// asymptote and stays there. Both joins have a zero slope, so the curve is smooth. Values are
// friction coefficients: the tyre force is Evaluate(slip) × the load on the wheel.
//
// Slip is dimensionless along the rolling direction (slip ratio, see WheelHit) and in radians
// sideways (slip angle).
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1.0f;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1.0f;  // multiplies both values; 0 gives no grip at all

  static WheelFrictionCurve DefaultForward() { return {}; }
  static WheelFrictionCurve DefaultSideways() { return {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}; }

  // Coefficient at this slip (its sign is ignored), stiffness included; never negative.
  float Evaluate(float slip) const;
};

}  // namespace mtb
