/*
 * Synthesises mono clips from sines, noise and note lists. Each maker checks its arguments,
 * returns null when they are out of range, and otherwise hands Deferred a closure that computes
 * the samples on first read. Chirp and MusicLoop go through Cached, so their closures carry a key
 * built from the parameters that shape the sound; Tone and NoiseBurst are computed afresh. Each
 * buffer ends in Shape, and its size comes from the same FramesOf call as the clip's declared
 * frame count, so the two agree.
 */
#include "platform/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "platform/audio/ClipCache.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

namespace mtb {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kMaxSeconds = 600.0f;

// Written as a positive test so that NaN fails it too. The longest clip, 600 s, is 26,460,000
// frames, which fits the int that Deferred casts to.
bool CheckLength(const std::string& name, float seconds) {
  if (seconds > 0.0f && seconds <= kMaxSeconds) return true;
  Log::Error("ClipSynth: '" + name + "' needs a length in 0..600 s, not " + std::to_string(seconds));
  return false;
}

// A sine at or above half the sample rate cannot be represented and would fold back to a lower
// pitch.
bool CheckPitch(const std::string& name, float hz) {
  if (hz > 0.0f && hz < ClipSynth::kSampleRate / 2) return true;
  Log::Error("ClipSynth: '" + name + "' needs a pitch in 0..22050 Hz, not " + std::to_string(hz));
  return false;
}

// Rounds to the nearest frame: 0.5 s is 22050. A positive length under half a frame gives 0, so
// callers must cope with an empty buffer.
size_t FramesOf(float seconds) { return static_cast<size_t>(std::lround(seconds * ClipSynth::kSampleRate)); }

// Short linear fades at both ends so the clip starts and stops without a click.
void Fade(std::vector<float>& samples, float fadeSeconds = 0.005f) {
  // Capping at half the buffer keeps the two ramps from overlapping: 100 samples get 50 at each
  // end. With fewer than two samples the fade is 0 and the loop, with its division, is skipped.
  const size_t fade = std::min(FramesOf(fadeSeconds), samples.size() / 2);
  for (size_t i = 0; i < fade; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(fade);
    samples[i] *= g;
    samples[samples.size() - 1 - i] *= g;
  }
}

// Scales so the loudest sample reaches amplitude.
void Normalise(std::vector<float>& samples, float amplitude) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  // A silent or empty buffer has no peak to divide by and stays as it is.
  if (peak <= 0.0f) return;
  const float scale = Mathf::Clamp01(amplitude) / peak;
  for (float& s : samples) s *= scale;
}

// Fading comes first because it can lower the loudest sample; normalising afterwards still brings
// the peak to amplitude.
void Shape(std::vector<float>& samples, float amplitude) {
  Fade(samples);
  Normalise(samples, amplitude);
}

// The samples are made when something first reads them (a sound device playing the clip): a
// run without one, or a sound never played, costs only the clip's length.
AudioClip* Deferred(std::string name, float seconds, std::function<std::vector<float>()> make) {
  return AudioClip::CreateDeferred(std::move(name), static_cast<int>(FramesOf(seconds)), 1, ClipSynth::kSampleRate,
                                   std::move(make));
}

// The cached samples of `key` when there are `frames` of them, else made by `make` and cached.
std::vector<float> Cached(const ClipCache::Key& key, size_t frames, const std::function<std::vector<float>()>& make) {
  // An entry of another length counts as a miss and is written anew below, so the result fits the
  // frame count the clip declared.
  if (std::optional<std::vector<float>> cached = ClipCache::Read(key); cached && cached->size() == frames)
    return std::move(*cached);
  std::vector<float> samples = make();
  ClipCache::Write(key, samples);
  return samples;
}

}  // namespace

AudioClip* ClipSynth::Tone(std::string name, float frequencyHz, float seconds, float amplitude) {
  if (!CheckLength(name, seconds) || !CheckPitch(name, frequencyHz)) return nullptr;
  return Deferred(std::move(name), seconds, [=] {
    std::vector<float> samples(FramesOf(seconds));
    // The phase is worked out from the index in double precision, so no rounding error builds up
    // over a long tone.
    for (size_t i = 0; i < samples.size(); ++i)
      samples[i] = static_cast<float>(std::sin(kTwoPi * frequencyHz * static_cast<double>(i) / kSampleRate));
    Shape(samples, amplitude);
    return samples;
  });
}

AudioClip* ClipSynth::Chirp(std::string name, float startHz, float endHz, float seconds, float amplitude) {
  if (!CheckLength(name, seconds) || !CheckPitch(name, startHz) || !CheckPitch(name, endHz)) return nullptr;
  ClipCache::Key key("Chirp");  // a power and a sine per sample: worth keeping too
  // A new parameter that changes the samples must be added here as well, or the cache would return
  // a sound made with other settings.
  key.Add(startHz).Add(endHz).Add(seconds).Add(amplitude);
  return Deferred(std::move(name), seconds, [=] {
    return Cached(key, FramesOf(seconds), [&] {
      std::vector<float> samples(FramesOf(seconds));
      const double ratio = static_cast<double>(endHz) / startHz;
      double phase = 0.0;
      for (size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(samples.size());
        // Equal steps in time multiply the pitch equally: from 200 to 800 Hz the ratio is 4, and
        // halfway the pitch is 400 Hz.
        const double hz = startHz * std::pow(ratio, t);
        samples[i] = static_cast<float>(std::sin(phase));
        // The phase is summed step by step because the pitch changes; multiplying the current
        // pitch by the elapsed time would sweep at the wrong rate.
        phase += kTwoPi * hz / kSampleRate;
      }
      Shape(samples, amplitude);
      return samples;
    });
  });
}

AudioClip* ClipSynth::NoiseBurst(std::string name, float seconds, float amplitude, uint32_t seed) {
  if (!CheckLength(name, seconds)) return nullptr;
  return Deferred(std::move(name), seconds, [=] {
    std::vector<float> samples(FramesOf(seconds));
    // Xorshift never leaves a state of 0, so seed 0 is replaced by 1 and sounds the same as seed
    // 1.
    uint32_t state = seed ? seed : 1u;
    for (size_t i = 0; i < samples.size(); ++i) {
      state ^= state << 13;  // xorshift32: repeatable for a seed, fine for noise
      state ^= state >> 17;
      state ^= state << 5;
      // Maps the 32-bit state onto -1 to 1.
      const float white = static_cast<float>(state) / 2147483648.0f - 1.0f;
      const float t = static_cast<float>(i) / static_cast<float>(samples.size());
      // The decay follows the clip's length, not seconds: any burst ends at exp(-5), about 0.7% of
      // its starting level.
      samples[i] = white * std::exp(-5.0f * t);
    }
    Shape(samples, amplitude);
    return samples;
  });
}

AudioClip* ClipSynth::MusicLoop(std::string name, const std::vector<Note>& melody, float beatsPerMinute, int repeats,
                                float amplitude) {
  // The negated range test also refuses a NaN tempo.
  if (melody.empty() || !(beatsPerMinute >= 20.0f && beatsPerMinute <= 400.0f) || repeats < 1) {
    Log::Error("ClipSynth: '" + name + "' needs notes, 20..400 beats per minute and at least one repeat");
    return nullptr;
  }
  const double beatSeconds = 60.0 / beatsPerMinute;
  double totalBeats = 0.0;
  // Negative beats count as 0 here and again when the notes are laid out, so the total matches the
  // layout. A melody with no beats at all gives 0 seconds and fails the length check.
  for (const Note& note : melody) totalBeats += std::max(0.0f, note.beats);
  const float seconds = static_cast<float>(totalBeats * beatSeconds * repeats);
  if (!CheckLength(name, seconds)) return nullptr;
  // Seconds of sine sums: made once, then read from the cache on every later play.
  ClipCache::Key key("MusicLoop");
  for (const Note& note : melody) key.Add(note.frequencyHz).Add(note.beats);
  key.Add(beatsPerMinute).Add(repeats).Add(amplitude);
  return Deferred(std::move(name), seconds, [=] {
    return Cached(key, FramesOf(seconds), [&] {
      std::vector<float> samples(FramesOf(seconds));
      size_t start = 0;
      for (int r = 0; r < repeats; ++r) {
        for (const Note& note : melody) {
          // Each note is rounded to whole frames on its own, so their sum can differ slightly from
          // the clip's length; the bound on start + i below keeps the writes inside the buffer.
          const size_t length = FramesOf(static_cast<float>(std::max(0.0f, note.beats) * beatSeconds));
          // Rests and pitches out of range write nothing, but start still moves on by their
          // length.
          if (note.frequencyHz > 0.0f && note.frequencyHz < kSampleRate / 2) {
            for (size_t i = 0; i < length && start + i < samples.size(); ++i) {
              const double t = static_cast<double>(i) / kSampleRate;
              const double x = kTwoPi * note.frequencyHz * t;
              // Odd harmonics give a soft square; each note plucks and decays.
              const double voice = std::sin(x) + std::sin(3 * x) / 3 + std::sin(5 * x) / 5;
              // Rises over 10 ms, then decays in proportion to the note's length, to exp(-3) or
              // about 5% at its end, so long and short notes have the same shape.
              const double envelope = std::min(1.0, t / 0.01) * std::exp(-3.0 * t / (length / double(kSampleRate)));
              samples[start + i] += static_cast<float>(0.6 * voice * envelope);
            }
          }
          start += length;
        }
      }
      // A low pulse on every beat holds the rhythm.
      const size_t beatFrames = FramesOf(static_cast<float>(beatSeconds));
      // The step is at least 1 so the loop always advances. At 120 beats per minute a pulse starts
      // every 22050 frames.
      for (size_t beat = 0; beat < samples.size(); beat += std::max<size_t>(beatFrames, 1)) {
        for (size_t i = 0; i < beatFrames && beat + i < samples.size(); ++i) {
          const double t = static_cast<double>(i) / kSampleRate;
          samples[beat + i] += static_cast<float>(0.5 * std::sin(kTwoPi * 55.0 * t) * std::exp(-12.0 * t));
        }
      }
      Shape(samples, amplitude);
      return samples;
    });
  });
}

AudioClip* ClipSynth::DefaultMusicLoop(std::string name, float seconds) {
  // C major pentatonic, 16 beats: 8 s a pass at 120 beats per minute.
  const std::vector<Note> melody = {{523.25f, 1}, {659.25f, 1}, {783.99f, 1}, {659.25f, 1}, {587.33f, 1},
                                    {523.25f, 1}, {440.00f, 2}, {523.25f, 1}, {587.33f, 1}, {659.25f, 1},
                                    {783.99f, 1}, {880.00f, 1}, {783.99f, 1}, {659.25f, 1}, {0.0f, 1}};
  // Rounds to whole 8 s passes, with one as the minimum: 20 s becomes 3 passes, or 24 s, and 3 s
  // becomes one pass of 8 s.
  const int repeats = std::max(1, static_cast<int>(std::lround(seconds / 8.0f)));
  return MusicLoop(std::move(name), melody, 120.0f, repeats);
}

}  // namespace mtb
