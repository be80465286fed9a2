/*
 * Runs one audio step per frame: prune dead sources, collect voices, let the backend advance them,
 * then let the sources drop what ended. Sources add and remove themselves as they are enabled and
 * disabled.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/audio/headless/HeadlessAudioBackend.h"

namespace mtb {

AudioSystem::AudioSystem() : backend_(std::make_unique<HeadlessAudioBackend>()) {}

AudioSystem& AudioSystem::current() { return Engine::Current().System<AudioSystem>(); }

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
  backend_ = backend ? std::move(backend) : std::make_unique<HeadlessAudioBackend>();
}

void AudioSystem::Add(AudioSource* source) { sources_.emplace_back(source); }

void AudioSystem::Remove(AudioSource* source) {
  std::erase_if(sources_, [&](const Ref<AudioSource>& s) { return !s || s.Get() == source; });
}

void AudioSystem::BeforeUpdate(float unscaledDt) {
  std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
  // Sources erase ended one-shots after each render, so last frame's pointers may dangle and the
  // list is rebuilt.
  voices_.clear();
  for (const auto& source : sources_) source->CollectVoices(voices_, listenerVolume, listenerPaused);
  backend_->Render(voices_, unscaledDt);
  for (const auto& source : sources_)
    if (source) source->AfterAdvance();
}

}  // namespace mtb
