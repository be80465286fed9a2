#pragma once
#include "platform/audio/AudioClip.h"

namespace mtb {

// One clip being played: where it is and how loud, as the backends advance and mix it.
struct Voice {
  const AudioClip* clip = nullptr;
  double position = 0.0;  // frames into the clip (fractional with pitch)
  float gain = 1.0f;      // linear: source volume × one-shot scale × mixer group × listener
  float pitch = 1.0f;     // playback rate
  bool loop = false;
  bool finished = false;  // set by the backend when a clip that does not loop reaches its end
};

// Advances a voice by `seconds` of playback without producing sound.
void AdvanceVoice(Voice& voice, double seconds);

}  // namespace mtb
