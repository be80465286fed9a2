#pragma once
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"

namespace mtb {

class bicycle_code;

// The rush of wind and tyres while riding, our own addition beside the skid sound: a quiet
// noise loop whose volume and pitch follow the bike's speed. It plays through the effects'
// mixer group, so the "SFXVolume" level sets it, and stays off where no sound controller exists.
class BikeWindSound final : public Behaviour {
 public:
  Ref<bicycle_code> linkToBike;  // the bike on this object, taken at start
  float fullSpeed = 45;          // km/h at which the loop reaches maxVolume
  float maxVolume = 0.35f;

  AudioSource* source() const { return source_.Get(); }

  void Start() override;
  void Update() override;

 private:
  Ref<AudioSource> source_;
};

}  // namespace mtb
