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
  // Frame times are floats: a thousandth of a sample short of the end is the end.
  if (voice.position < frames - 1e-3) return;
  if (voice.loop) {
    voice.position = std::fmod(voice.position, frames);
    if (voice.position > frames - 1e-3) voice.position = 0.0;
  } else {
    voice.position = frames;
    voice.finished = true;
  }
}

}  // namespace mtb
