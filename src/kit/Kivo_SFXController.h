#pragma once
#include <cstdint>

#include "kit/KitEnums.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace mtb {

// The kit's one sound controller: a looping music source, an effects source and the mixer whose
// "MusicVolume" and "SFXVolume" levels (dB) carry the player's settings. Everyone else plays
// sounds by SoundType, after asking GameManager::IsSFXControllerAvailable. The first controller
// of a run survives every scene load; copies in later scenes remove themselves.
class Kivo_SFXController : public Behaviour {
 public:
  enum class FadeType : int32_t { In = 0, Out = 1 };

  // The live controller, or null.
  static Kivo_SFXController* Instance();

  float SoundFadeDuration = 0.5f;  // seconds of each half of a music cross-fade
  Ref<AudioClip> SplashScreen;
  Ref<AudioClip> MenusMusic;
  Ref<AudioClip> GamePlayMusic;
  float MenusMusicVolume = 1.0f;  // source volume (0…1) the menu music starts at
  float GamePlayVolume = 1.0f;    // source volume (0…1) every cross-fade moves towards
  Ref<AudioClip> LevelComplete;
  Ref<AudioClip> LevelFailed;
  Ref<AudioClip> CountDown;
  Ref<AudioClip> ButtonPress;
  Ref<AudioClip> VirtualItemPurchase;
  Ref<AudioClip> Skid;
  Ref<AudioClip> Checkpoint;
  Ref<AudioSource> BGAudioSource;   // music, authored to loop
  Ref<AudioSource> SFXAudioSource;  // effects
  Ref<AudioMixer> SoundMixer;
  bool Initialized = false;  // the menu music loop was started by PlayMusicLoop and not stopped since

  void Awake() override;
  void Start() override;
  void InitializeController();

  // A new effect cuts the one playing. Music types (and unknown ones) replay the source's clip.
  void PlaySingleSFX(SoundType audioType);
  // The menu music does not restart while it is already the running loop.
  void PlayMusicLoop(SoundType audioType);
  void PauseMusicLoop();
  void ResumMusicLoop();
  void StopMusicLoop();
  // Fades the music out and the new clip in, on real time (pauses do not hold it).
  void CrossFadeMusicLoop(SoundType audioType);
  // One half of a cross-fade over `timer` real seconds; after fading out it switches to `audio`
  // and fades that in. Both halves move the music volume towards GamePlayVolume.
  Routine FadeSwitchAudio(float timer, FadeType fadeType, AudioClip* audio);
  void SetMusicVolume(float volume);  // dB
  void SetSFXVolume(float volume);    // dB
  // Both mixer levels from the save record.
  void LoadDefaultVolumes();

  static constexpr const char* kMusicLevel = "MusicVolume";
  static constexpr const char* kEffectsLevel = "SFXVolume";

 private:
  AudioClip* EffectClip(SoundType audioType, bool& mapped) const;
  bool HasMusicSource(const char* operation) const;
};

}  // namespace mtb
