/*
 * Compares the rear tyre's sideways stiffness and the front brake torque with thresholds each
 * frame and acts on the one audio source when a wheel starts or stops skidding. Start must find a
 * sound controller first, otherwise no source is created and Update returns at once.
 */
#include "bike/bike_sound.h"

#include "bike/bicycle_code.h"
#include "kit/GameManager.h"
#include "platform/core/GameObject.h"
#include "platform/physics/WheelCollider.h"

namespace mtb {

void bike_sound::Start() {
  isSFX_ = GameManager::IsSFXControllerAvailable();
  if (!isSFX_) return;
  AudioSource* source = gameObject()->AddComponent<AudioSource>();
  source->loop = false;
  source->playOnAwake = false;
  source->SetClip(skid.Get());
  source->SetPitch(1);
  source->SetVolume(1);
  skidSound_ = source;
  linkToBike = GetComponent<bicycle_code>();
}

void bike_sound::Update() {
  if (!isSFX_ || !linkToBike || !skidSound_) return;
  const bicycle_code& bike = *linkToBike;
  AudioSource& source = *skidSound_;
  const float v = bike.bikeSpeed;
  if (const WheelCollider* rear = bike.coll_rearWheel) {
    const float f = rear->sidewaysFriction().stiffness;
    // The flag turns the test into an edge: at stiffness 0.4 and 20 km/h Play runs once, not again
    // every frame.
    if (f < 0.5f && !isSkidingRear && v > 1) {
      source.Play();
      isSkidingRear = true;
    } else if ((f >= 0.5f && isSkidingRear) || v <= 1) {
      source.Stop();
      isSkidingRear = false;
    }
  }
  if (const WheelCollider* front = bike.coll_frontWheel) {
    const float b = front->brakeTorque(), P = bike.frontBrakePower;
    if (b >= P - 10 && !isSkidingFront && v > 1) {
      source.Play();
      isSkidingFront = true;
    } else if ((b < P && isSkidingFront) || v <= 1) {
      source.Stop();
      isSkidingFront = false;
    }
  }
}

}  // namespace mtb
