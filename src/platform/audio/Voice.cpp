#include "platform/audio/Voice.h"

#include <cmath>

namespace mtb {

void AdvanceVoice(Voice& voice, double seconds) {
  if (!voice.clip || voice.clip->samples() == 0) {
    voice.finished = true;
    return;
  }
  const double frames = voice.clip->samples();
  voice.position += seconds * voice.clip->frequency() * voice.pitch;
  if (voice.position < frames) return;
  if (voice.loop) {
    voice.position = std::fmod(voice.position, frames);
  } else {
    voice.position = frames;
    voice.finished = true;
  }
}

}  // namespace mtb
