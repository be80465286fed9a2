#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Prefab.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/WheelHit.h"

namespace mtb {

class bicycle_code;

// Lays a skid-mark decal under a skidding wheel every physics step (the rear while its grip is
// gone, the front while its brake holds), each turned towards the mark before it. The last mark's
// position is shared by both wheels and never reset: a new skid's first decal points back to
// where the previous one ended, and the bike's very first contact lays none.
class skidMarks final : public Behaviour {
 public:
  Ref<bicycle_code> linkToBike;  // the bike on this object, taken at start
  Prefab skidMarkDecal;          // the decal template, authored
  // The template's local scale, set before every copy: 1 for the rear wheel, 0.6 for the front.
  Vector3 decalScale = Vector3::one;

  void Start() override;
  void FixedUpdate() override;

  const Vector3& lastMarkPosition() const { return lastSkidMarkPos_; }

 private:
  void LayMark(const Vector3& contact, float scale);

  WheelHit hit_;
  Vector3 skidMarkPos_;
  Quaternion rotationToLastSkidmark_;
  Vector3 lastSkidMarkPos_ = Vector3::zero;
  Vector3 relativePos_;
};

}  // namespace mtb
