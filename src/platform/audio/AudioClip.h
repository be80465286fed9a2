#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace mtb {

// A sound held in memory: float samples (-1…1), mono or stereo interleaved, at a sample rate.
// Owned by the engine's AssetStore.
class AudioClip final : public Object {
 public:
  // Null (and logged) for other than 1 or 2 channels, a rate outside 1…384000 Hz, or a sample
  // count that is not a whole number of frames.
  static AudioClip* Create(std::string name, std::vector<float> samples, int channels, int frequency);
  // A clip of `frames` frames whose samples `make` produces when they are first read (data or
  // Sample), on the thread that reads them: a long synthesised sound costs nothing until a sound
  // device plays it, and a run without one never makes it. `make` should return frames ×
  // channels samples; a shorter result is padded with silence and a longer one cut (logged).
  static AudioClip* CreateDeferred(std::string name, int frames, int channels, int frequency,
                                   std::function<std::vector<float>()> make);

  std::string name;

  int channels() const { return channels_; }
  int frequency() const { return frequency_; }  // frames per second
  int samples() const { return frames_; }       // frames (one sample per channel each)
  float length() const { return static_cast<float>(frames_) / static_cast<float>(frequency_); }  // seconds
  const std::vector<float>& data() const {
    if (make_) Make();
    return data_;
  }
  // The sample of a channel at a frame; 0 outside the clip. A mono clip answers for any channel.
  float Sample(int frame, int channel) const;

 private:
  friend class AssetStore;
  AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);
  AudioClip(std::string name, int frames, int channels, int frequency, std::function<std::vector<float>()> make);
  void Make() const;

  mutable std::vector<float> data_;
  mutable std::function<std::vector<float>()> make_;  // set until the samples are made
  int channels_;
  int frequency_;
  int frames_;
};

}  // namespace mtb
