/*
 * Keeps one main voice for the source's own clip and a list of one-shot voices laid over it. Each
 * frame CollectVoices refreshes their clip, gain and pitch and hands out raw pointers into this
 * object, the backend moves the positions and marks ended voices finished, and AfterAdvance drops
 * those. The one-shot list must not change between these two calls, or the pointers would dangle.
 * Play, Stop and Pause only change this state, so they take effect at the next collection.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"

namespace mtb {

void AudioSource::SetClip(AudioClip* clip) {
  if (clip != clip_.Get()) {
    playing_ = false;
    main_ = {};
  }
  clip_ = clip;
}

void AudioSource::SetVolume(float volume) {
  if (!std::isnan(volume)) volume_ = Mathf::Clamp01(volume);
}

void AudioSource::SetPitch(float pitch) {
  if (!std::isnan(pitch)) pitch_ = Mathf::Clamp(pitch, 0.0f, 3.0f);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource on '" + gameObject()->name() + "': cannot play while disabled");
    return;
  }
  if (!clip_) return;
  // A paused source still has playing_ set, so Play on it restarts from 0; UnPause is what
  // resumes.
  const double start = playing_ ? 0.0 : main_.position;  // a time set while stopped is kept
  main_ = {};
  main_.position = start;
  playing_ = true;
  paused_ = false;
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  main_ = {};
  oneShots_.clear();
}

void AudioSource::Pause() {
  // Pausing an idle source is ignored; otherwise a later PlayOneShot would stay silent, because it
  // does not clear paused_.
  if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(AudioClip* clip, float volumeScale) {
  if (!clip) {
    Log::Warning("AudioSource on '" + gameObject()->name() + "': PlayOneShot without a clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::Warning("AudioSource on '" + gameObject()->name() + "': cannot play while disabled");
    return;
  }
  OneShot shot;
  shot.clip = clip;
  shot.scale = std::isnan(volumeScale) ? 1.0f : Mathf::Max(volumeScale, 0.0f);
  oneShots_.push_back(shot);
}

bool AudioSource::isPlaying() const { return !paused_ && (playing_ || !oneShots_.empty()); }

float AudioSource::time() const {
  const AudioClip* clip = clip_.Get();
  return clip ? static_cast<float>(main_.position / clip->frequency()) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
  const AudioClip* clip = clip_.Get();
  if (!clip || std::isnan(seconds)) return;
  // Position counts the clip's own frames: 1.5 s into a 44100 Hz clip is 66150.
  main_.position = Mathf::Clamp(seconds, 0.0f, clip->length()) * static_cast<double>(clip->frequency());
  main_.finished = false;
}

float AudioSource::OutputGain() const {
  const AudioMixerGroup* group = output_.Get();
  return group ? group->Gain() : 1.0f;
}

void AudioSource::CollectVoices(std::vector<Voice*>& voices, float listenerVolume, bool listenerPaused) {
  if (paused_ || (listenerPaused && !ignoreListenerPause)) return;
  const float gain = mute ? 0.0f : volume_ * OutputGain() * listenerVolume;
  if (playing_) {
    main_.clip = clip_.Get();
    if (!main_.clip) {
      playing_ = false;
      main_ = {};
    } else {
      main_.gain = gain;
      main_.pitch = pitch_;
      main_.loop = loop;
      voices.push_back(&main_);
    }
  }
  for (OneShot& shot : oneShots_) {
    shot.voice.clip = shot.clip.Get();
    shot.voice.gain = gain * shot.scale;
    shot.voice.pitch = pitch_;
    shot.voice.loop = false;
    // Marked finished but not handed out, so AfterAdvance removes it in this same frame.
    if (!shot.voice.clip)
      shot.voice.finished = true;
    else
      voices.push_back(&shot.voice);
  }
}

void AudioSource::AfterAdvance() {
  // The reset puts position back to 0; left at the end, it would be taken by the next Play as its
  // start.
  if (playing_ && main_.finished) {
    playing_ = false;
    main_ = {};
  }
  std::erase_if(oneShots_, [](const OneShot& shot) { return shot.voice.finished; });
}

void AudioSource::OnEnable() {
  if (!registered_) {
    AudioSystem::current().Add(this);
    registered_ = true;
  }
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
  Stop();
  if (registered_) {
    AudioSystem::current().Remove(this);
    registered_ = false;
  }
}

void AudioSource::OnDestroy() {
  if (registered_ && Engine::TryCurrent()) {
    AudioSystem::current().Remove(this);
    registered_ = false;
  }
}

}  // namespace mtb
