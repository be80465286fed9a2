#pragma once
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"

namespace mtb {

class bicycle_code;
class controlHub;

// The skid sound: one audio source on the bike, started when the rear tyre loses grip or the
// front brake bites, stopped when the grip or the brake comes back or the bike all but stops.
// Both wheels share the source and the clip does not loop: a long skid plays it once.
class bike_sound final : public Behaviour {
 public:
  Ref<bicycle_code> linkToBike;  // the bike on this object, taken at start
  Ref<AudioClip> skid;           // authored
  bool isSkidingFront = false;
  bool isSkidingRear = false;
  Ref<controlHub> outsideControls;  // not used

  AudioSource* skidSound() const { return skidSound_.Get(); }

  void Start() override;
  void Update() override;

 private:
  Ref<AudioSource> skidSound_;  // created at start
  bool isSFX_ = false;          // a sound controller exists
};

}  // namespace mtb
