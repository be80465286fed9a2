#pragma once
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace mtb {

// The look of the world around the scene: sky, fog and the sun. Scenes set it when they are
// built; every new engine starts from the defaults, a clear afternoon.
struct RenderSettings {
  Color skyZenith{0.28f, 0.5f, 0.86f};
  Color skyHorizon{0.74f, 0.84f, 0.95f};
  Color groundHaze{0.55f, 0.6f, 0.6f};  // below the horizon, where no terrain is
  bool fog = true;
  Color fogColor{0.74f, 0.84f, 0.95f};
  float fogDensity = 0.0025f;  // per metre (exponential squared)
  Vector3 sunDirection{-0.35f, -0.8f, 0.45f};  // the way the light travels
  Color sunColor{1.0f, 0.96f, 0.88f};
  float sunIntensity = 0.9f;
  Color ambientSky{0.4f, 0.44f, 0.52f};
  Color ambientGround{0.26f, 0.24f, 0.2f};
  float shadowDistance = 45.0f;  // metres around the camera's view that cast shadows
  float shadowStrength = 0.65f;  // 0: none, 1: black

  static RenderSettings& Current();
};

}  // namespace mtb
