#pragma once
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixerGroup.h"
#include "platform/audio/Voice.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace mtb {

// Plays clips on its object. Playback runs on real time (it keeps going while the game's time
// scale is 0), advanced once per frame by the audio system; a clip that is not looping stops by
// itself at its end. Disabling the source or its object stops it.
class AudioSource final : public Behaviour {
 public:
  AudioClip* clip() const { return clip_.Get(); }
  // Changing the clip stops what the source was playing.
  void SetClip(AudioClip* clip);
  float volume() const { return volume_; }
  void SetVolume(float volume);  // clamped to 0…1
  float pitch() const { return pitch_; }
  void SetPitch(float pitch);  // playback rate, clamped to 0…3
  bool loop = false;
  bool playOnAwake = true;  // plays the clip whenever the source becomes enabled
  bool mute = false;
  bool ignoreListenerPause = false;

  AudioMixerGroup* outputAudioMixerGroup() const { return output_.Get(); }
  void SetOutputAudioMixerGroup(AudioMixerGroup* group) { output_ = group; }

  // Starts the clip from the beginning (from `time` when it was set while stopped).
  void Play();
  void Stop();  // also stops one-shots
  void Pause();
  void UnPause();
  // Plays a clip over whatever is playing, at volume × volumeScale; Stop and Pause reach it too.
  void PlayOneShot(AudioClip* clip, float volumeScale = 1.0f);

  // The clip or a one-shot is sounding (false while paused).
  bool isPlaying() const;
  float time() const;  // seconds into the clip
  void SetTime(float seconds);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // For the audio system: the voices to advance this frame, with their gains set.
  void CollectVoices(std::vector<Voice*>& voices, float listenerVolume, bool listenerPaused);
  void AfterAdvance();

 private:
  float OutputGain() const;

  Ref<AudioClip> clip_;
  Ref<AudioMixerGroup> output_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  struct OneShot {
    Ref<AudioClip> clip;
    float scale = 1.0f;
    Voice voice;
  };
  Voice main_;
  std::vector<OneShot> oneShots_;
  bool playing_ = false;
  bool paused_ = false;
  bool registered_ = false;
};

}  // namespace mtb
