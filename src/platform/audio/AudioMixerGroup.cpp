/*
 * Works out a group's gain by walking from it up through its parents and multiplying their linear
 * gains.
 */
#include "platform/audio/AudioMixerGroup.h"

#include "platform/audio/AudioMixer.h"

namespace mtb {

AudioMixerGroup::AudioMixerGroup(AudioMixer* mixer, std::string name, AudioMixerGroup* parent,
                                 std::string volumeParameter)
    : mixer_(mixer), name_(std::move(name)), parent_(parent), volumeParameter_(std::move(volumeParameter)) {}

float AudioMixerGroup::Gain() const {
  float gain = 1.0f;
  for (const AudioMixerGroup* group = this; group; group = group->parent_) {
    if (group->volumeParameter_.empty()) continue;
    float decibels = 0.0f;
    // Multiplying gains adds decibels: -20 dB under a parent at -20 dB gives 0.1 × 0.1 = 0.01. A
    // name the mixer doesn't know leaves the gain unchanged.
    if (mixer_->GetFloat(group->volumeParameter_, decibels)) gain *= AudioMixer::DbToGain(decibels);
  }
  return gain;
}

}  // namespace mtb
