#pragma once
#include <string>

#include "platform/core/Object.h"

namespace mtb {

class AudioMixer;

// A bus of a mixer that sources play into. Its level is the exposed parameter it is bound to
// (in dB) on top of its parent group's level.
class AudioMixerGroup final : public Object {
 public:
  const std::string& name() const { return name_; }
  AudioMixer* audioMixer() const { return mixer_; }
  AudioMixerGroup* parent() const { return parent_; }
  const std::string& volumeParameter() const { return volumeParameter_; }  // "" when fixed at 0 dB

  // The linear gain of this group and its parents (0 when silenced).
  float Gain() const;

 private:
  friend class AudioMixer;
  AudioMixerGroup(AudioMixer* mixer, std::string name, AudioMixerGroup* parent, std::string volumeParameter);

  AudioMixer* mixer_;
  std::string name_;
  AudioMixerGroup* parent_;
  std::string volumeParameter_;
};

}  // namespace mtb
