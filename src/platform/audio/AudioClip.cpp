/*
 * Builds sound clips and serves their samples, which are either given up front or produced by a
 * stored maker. Both Create functions check the format first and return null on bad input, so the
 * constructors can rely on a channel count of 1 or 2. A deferred clip knows its frame count from
 * the start, and the first read of its samples runs Make, which fills data_ and drops the maker.
 */
#include "platform/audio/AudioClip.h"

#include <string>

#include "platform/core/AssetStore.h"
#include "platform/core/Log.h"

namespace mtb {
namespace {

bool ValidFormat(const std::string& label, int channels, int frequency) {
  if (channels != 1 && channels != 2) {
    Log::Error(label + ": " + std::to_string(channels) + " channels; clips are mono or stereo");
    return false;
  }
  if (frequency < 1 || frequency > 384000) {
    Log::Error(label + ": sample rate " + std::to_string(frequency) + " Hz is outside 1..384000");
    return false;
  }
  return true;
}

}  // namespace

AudioClip* AudioClip::Create(std::string name, std::vector<float> samples, int channels, int frequency) {
  const std::string label = "AudioClip '" + name + "'";
  if (!ValidFormat(label, channels, frequency)) return nullptr;
  // The format check has already ruled out zero channels, so the remainder and division are
  // defined. The upper bound keeps the frame count within an int.
  if (samples.size() % static_cast<size_t>(channels) != 0 ||
      samples.size() / static_cast<size_t>(channels) > 0x7fffffff) {
    Log::Error(label + ": " + std::to_string(samples.size()) + " samples are not whole frames of " +
               std::to_string(channels) + " channels");
    return nullptr;
  }
  return AssetStore::Create<AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

AudioClip* AudioClip::CreateDeferred(std::string name, int frames, int channels, int frequency,
                                     std::function<std::vector<float>()> make) {
  const std::string label = "AudioClip '" + name + "'";
  if (!ValidFormat(label, channels, frequency)) return nullptr;
  // An empty maker is refused because a non-empty make_ is what marks the samples as still to be
  // made.
  if (frames < 0 || !make) {
    Log::Error(label + ": a deferred clip needs a frame count of 0 or more and a maker");
    return nullptr;
  }
  return AssetStore::Create<AudioClip>(std::move(name), frames, channels, frequency, std::move(make));
}

AudioClip::AudioClip(std::string clipName, int frames, int channels, int frequency,
                     std::function<std::vector<float>()> make)
    : name(std::move(clipName)), make_(std::move(make)), channels_(channels), frequency_(frequency), frames_(frames) {}

void AudioClip::Make() const {
  // The maker is taken out and make_ cleared before the call, so a maker that reads this clip does
  // not start Make again. Whatever it captured is freed on return.
  std::function<std::vector<float>()> make = std::move(make_);
  make_ = nullptr;
  data_ = make();
  const size_t expected = static_cast<size_t>(frames_) * static_cast<size_t>(channels_);
  if (data_.size() != expected) {
    Log::Error("AudioClip '" + name + "': made " + std::to_string(data_.size()) + " samples for " +
               std::to_string(expected) + "; the rest is silence or cut");
    data_.resize(expected, 0.0f);
  }
}

// frames_ is computed from data_, not from the moved-from parameter; this relies on data_ being
// declared before frames_.
AudioClip::AudioClip(std::string clipName, std::vector<float> samples, int channels, int frequency)
    : name(std::move(clipName)),
      data_(std::move(samples)),
      channels_(channels),
      frequency_(frequency),
      frames_(static_cast<int>(data_.size() / static_cast<size_t>(channels))) {}

float AudioClip::Sample(int frame, int channel) const {
  if (frame < 0 || frame >= frames_) return 0.0f;
  if (make_) Make();
  const size_t index = static_cast<size_t>(frame) * static_cast<size_t>(channels_);
  // Stereo frames are interleaved: frame 3, channel 1 reads index 7. Any channel above 0 means the
  // second one.
  return channels_ == 1 ? data_[index] : data_[index + (channel > 0 ? 1 : 0)];
}

}  // namespace mtb
