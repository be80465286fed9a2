/*
 * Forwards the static listener settings to the current AudioSystem, which holds them, so they
 * don't depend on any listener instance.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioSystem.h"
#include "platform/math/Mathf.h"

namespace mtb {

bool AudioListener::pause() { return AudioSystem::current().listenerPaused; }
void AudioListener::SetPause(bool paused) { AudioSystem::current().listenerPaused = paused; }
float AudioListener::volume() { return AudioSystem::current().listenerVolume; }
void AudioListener::SetVolume(float volume) {
  // NaN never equals itself, so it is dropped and the old volume stays.
  if (volume == volume) AudioSystem::current().listenerVolume = Mathf::Clamp01(volume);
}

}  // namespace mtb
