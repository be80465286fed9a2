/*
 * Passes each voice to AdvanceVoice, which moves it and marks its end.
 */
#include "platform/audio/headless/HeadlessAudioBackend.h"

namespace mtb {

void HeadlessAudioBackend::Render(std::span<Voice* const> voices, double seconds) {
  for (Voice* voice : voices) AdvanceVoice(*voice, seconds);
}

}  // namespace mtb
