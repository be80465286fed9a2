#pragma once
#include <span>

#include "platform/audio/Voice.h"

namespace mtb {

// Mixes voices into an interleaved float buffer at the output's rate, advancing each voice as it
// goes: linear resampling for the clip's rate and pitch, a mono clip on every output channel,
// each voice scaled by its gain, and the sum clipped to -1…1.
class VoiceMixer {
 public:
  VoiceMixer(int outputRate, int outputChannels);

  // Fills out (frames × channels floats) and advances the voices by frames / outputRate seconds.
  void Mix(std::span<Voice* const> voices, std::span<float> out);
  // Output frames for `seconds` of playback, carrying the fraction to the next call so that
  // frame counts add up to the elapsed time.
  int FramesFor(double seconds);

  int outputRate() const { return rate_; }
  int outputChannels() const { return channels_; }

 private:
  int rate_;
  int channels_;
  double carry_ = 0.0;
};

}  // namespace mtb
