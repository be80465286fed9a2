/*
 * Checks both wheels each physics step and, where one skids on the ground above 1 km/h, lays a
 * decal at the contact point, turned towards the previous mark.
 */
#include "bike/skidMarks.h"

#include "bike/bicycle_code.h"
#include "platform/core/GameObject.h"
#include "platform/physics/WheelCollider.h"

namespace mtb {

void skidMarks::Start() { linkToBike = GetComponent<bicycle_code>(); }

void skidMarks::FixedUpdate() {
  if (!linkToBike) return;
  const bicycle_code& bike = *linkToBike;
  if (const WheelCollider* rear = bike.coll_rearWheel;
      rear && rear->sidewaysFriction().stiffness < 0.5f && bike.bikeSpeed > 1 && rear->GetGroundHit(hit_))
    LayMark(hit_.point, 1.0f);
  if (const WheelCollider* front = bike.coll_frontWheel;
      front && front->brakeTorque() >= bike.frontBrakePower && bike.bikeSpeed > 1 && front->GetGroundHit(hit_))
    LayMark(hit_.point, 0.6f);
}

void skidMarks::LayMark(const Vector3& contact, float scale) {
  // Raised 2 cm so that the decal does not lie exactly in the ground surface.
  skidMarkPos_ = contact + Vector3(0, 0.02f, 0);
  decalScale = {scale, scale, scale};
  // Zero means no mark yet: the first contact is only remembered, because a decal needs a previous
  // point to take its direction from.
  if (lastSkidMarkPos_ != Vector3::zero) {
    relativePos_ = lastSkidMarkPos_ - skidMarkPos_;
    rotationToLastSkidmark_ = Quaternion::LookRotation(relativePos_, Vector3::up);
    if (skidMarkDecal.IsValid()) {
      GameObject* decal = Object::Instantiate(skidMarkDecal, skidMarkPos_, rotationToLastSkidmark_);
      if (decal) decal->transform()->SetLocalScale(decalScale);
    }
  }
  lastSkidMarkPos_ = skidMarkPos_;
}

}  // namespace mtb
