#pragma once
#include "platform/core/Behaviour.h"
#include "platform/math/Color.h"
#include "platform/render/Material.h"

namespace mtb {

// On every skid decal: fades it by alphaFade each frame and removes it destoryThisTime seconds
// after it appeared (about 0.18 of alpha gone over 3 s at 60 frames per second).
class skidMarksDestroy final : public Behaviour {
 public:
  int destoryThisTime = 3;   // seconds
  float alphaFade = 0.001f;  // alpha lost per frame
  Color color = Color::black;  // not used

  Material* skidMat() const { return skidMat_.Get(); }

  void Start() override;
  void Update() override;
  // The decal's own material goes with it: a long race lays thousands.
  void OnDestroy() override;

 private:
  Ref<Material> skidMat_;  // the decal's own material instance
};

}  // namespace mtb
