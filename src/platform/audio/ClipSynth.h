#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace mtb {

// Makes the game's own sounds in code, so it ships no sound files. Every clip is mono, starts and
// ends with a short fade (no clicks), and peaks at `amplitude` (0…1).
class ClipSynth {
 public:
  static constexpr int kSampleRate = 44100;

  // A sine tone of a fixed pitch.
  static AudioClip* Tone(std::string name, float frequencyHz, float seconds, float amplitude = 0.5f);
  // A sine sweeping from startHz to endHz (exponentially, as the ear hears pitch).
  static AudioClip* Chirp(std::string name, float startHz, float endHz, float seconds, float amplitude = 0.5f);
  // White noise with a fast decay: skids, impacts, the countdown's "go".
  static AudioClip* NoiseBurst(std::string name, float seconds, float amplitude = 0.5f, uint32_t seed = 1);

  struct Note {
    float frequencyHz;  // 0 is a rest
    float beats;
  };
  // Notes played one after another on a soft square-ish voice over a bass pulse, `bars` times;
  // the clip's length is a whole number of beats, so it loops without a seam.
  static AudioClip* MusicLoop(std::string name, const std::vector<Note>& melody, float beatsPerMinute, int repeats = 1,
                              float amplitude = 0.4f);
  // A short cheerful loop of the given length (rounded to whole bars at 120 bpm).
  static AudioClip* DefaultMusicLoop(std::string name, float seconds = 8.0f);
};

}  // namespace mtb
