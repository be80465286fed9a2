/*
 * Converts elapsed seconds into whole output frames and sums resampled voices into an interleaved
 * buffer. The caller takes a count from FramesFor, sizes the buffer to that many frames times the
 * channels, and calls Mix, which also moves the positions and marks ended voices finished.
 */
#include "platform/audio/VoiceMixer.h"

#include <algorithm>
#include <cmath>

namespace mtb {

VoiceMixer::VoiceMixer(int outputRate, int outputChannels)
    : rate_(std::max(outputRate, 1)), channels_(std::clamp(outputChannels, 1, 8)) {}

int VoiceMixer::FramesFor(double seconds) {
  if (!(seconds > 0)) return 0;
  // At 44100 Hz, 0.016 s is 705.6 frames: the first call returns 705 and carries 0.6, the next
  // reaches 706.2 and returns 706.
  const double exact = seconds * rate_ + carry_;
  const double whole = std::floor(exact);
  carry_ = exact - whole;
  return static_cast<int>(std::min(whole, 1e8));
}

void VoiceMixer::Mix(std::span<Voice* const> voices, std::span<float> out) {
  std::fill(out.begin(), out.end(), 0.0f);
  const size_t frames = out.size() / static_cast<size_t>(channels_);
  for (Voice* voice : voices) {
    const AudioClip* clip = voice->clip;
    if (!clip || clip->samples() == 0) {
      voice->finished = true;
      continue;
    }
    if (voice->finished) continue;
    const double clipFrames = clip->samples();
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 on a 44100 Hz output steps by 0.5,
    // so every other output sample is interpolated.
    const double step = static_cast<double>(clip->frequency()) * voice->pitch / rate_;
    const bool stereoClip = clip->channels() == 2;
    for (size_t i = 0; i < frames; ++i) {
      if (voice->position >= clipFrames) {
        if (!voice->loop) {
          voice->position = clipFrames;
          voice->finished = true;
          break;
        }
        // Keeping the overshoot, rather than restarting at 0, stops the loop from drifting in
        // time.
        voice->position = std::fmod(voice->position, clipFrames);
      }
      const int index = static_cast<int>(voice->position);
      const float fraction = static_cast<float>(voice->position - index);
      // The sample after the last one is the first again for a loop, silence otherwise.
      const int nextIndex = index + 1 < clip->samples() ? index + 1 : (voice->loop ? 0 : clip->samples());
      for (int channel = 0; channel < channels_; ++channel) {
        float a, b;
        if (channels_ == 1 && stereoClip) {
          a = 0.5f * (clip->Sample(index, 0) + clip->Sample(index, 1));
          b = 0.5f * (clip->Sample(nextIndex, 0) + clip->Sample(nextIndex, 1));
        } else {
          const int source = channel < 2 ? channel : 0;
          a = clip->Sample(index, source);
          b = clip->Sample(nextIndex, source);
        }
        out[i * static_cast<size_t>(channels_) + static_cast<size_t>(channel)] +=
            (a + (b - a) * fraction) * voice->gain;
      }
      voice->position += step;
    }
    // Catches a clip that ends exactly with the buffer, which would otherwise stay unfinished
    // until the next Mix.
    if (!voice->loop && voice->position >= clipFrames) {
      voice->position = clipFrames;
      voice->finished = true;
    }
  }
  for (float& sample : out) sample = std::clamp(sample, -1.0f, 1.0f);
}

}  // namespace mtb
