/*
 * Plays the game's one-shot effects and its looping music through two audio sources and applies
 * the saved volumes to the mixer. A single controller registers itself in Awake, survives scene
 * loads and is reached through Instance. Start hooks the game manager's initialisation event,
 * whose handler loads the volumes from the save record. Music requests share the Initialized flag,
 * which marks the menu loop as already started, and cross-fades run as a timed routine over the
 * music source.
 */
#include "kit/Kivo_SFXController.h"

#include <string>

#include "kit/GameManager.h"
#include "kit/SaveData.h"
#include "platform/core/Log.h"
#include "platform/core/PerEngine.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

namespace mtb {
namespace {

// One reference per engine instead of one per process, so engines in the same process don't share
// a controller.
Ref<Kivo_SFXController>& Live() {
  static PerEngine<Ref<Kivo_SFXController>> instance;
  return *instance;
}

}  // namespace

// Null until a controller's Awake has registered it.
Kivo_SFXController* Kivo_SFXController::Instance() { return Live().Get(); }

void Kivo_SFXController::Awake() {
  // The first controller keeps the slot; a later one, such as a copy in a reloaded scene, removes
  // its whole object before it registers.
  if (Kivo_SFXController* first = Live().Get(); first && first != this) {
    Object::DestroyImmediate(gameObject());
    return;
  }
  Live() = this;
  Object::DontDestroyOnLoad(gameObject());
}

void Kivo_SFXController::Start() {
  GameManager& manager = GameManager::Instance();
  // Subscribed before InitializeGame, so an event raised during that call still reaches the
  // handler.
  manager.OnGameInitialized.Add(this, &Kivo_SFXController::InitializeController);
  manager.InitializeGame();
}

void Kivo_SFXController::InitializeController() {
  LoadDefaultVolumes();
  // Unsubscribes after one run, so a later initialisation event doesn't reset the mixer levels to
  // the saved ones.
  GameManager::Instance().OnGameInitialized.Remove(this, &Kivo_SFXController::InitializeController);
}

// `mapped` tells a known type whose clip is unset (null, true) from a type with no clip field
// (null, false).
AudioClip* Kivo_SFXController::EffectClip(SoundType audioType, bool& mapped) const {
  mapped = true;
  switch (audioType) {
    case SoundType::GameSplash: return SplashScreen;
    case SoundType::LevelComplete: return LevelComplete;
    case SoundType::LevelFailed: return LevelFailed;
    case SoundType::ButtonPressed: return ButtonPress;
    case SoundType::CountDown: return CountDown;
    case SoundType::VirtualItemPurchased: return VirtualItemPurchase;
    case SoundType::Skid: return Skid;
    case SoundType::Checkpoint: return Checkpoint;
    default: break;
  }
  mapped = false;
  return nullptr;
}

void Kivo_SFXController::PlaySingleSFX(SoundType audioType) {
  AudioSource* source = SFXAudioSource;
  if (!source) {
    Log::Error("Kivo_SFXController: no effects source is set, so " + EnumName(audioType) + " is not played");
    return;
  }
  bool mapped = false;
  AudioClip* clip = EffectClip(audioType, mapped);
  // An unmapped type leaves the source's current clip in place, and Play then starts that one.
  if (mapped) source->SetClip(clip);
  source->Play();
}

bool Kivo_SFXController::HasMusicSource(const char* operation) const {
  if (BGAudioSource) return true;
  Log::Error(std::string("Kivo_SFXController: no music source is set for ") + operation);
  return false;
}

void Kivo_SFXController::PlayMusicLoop(SoundType audioType) {
  if (!HasMusicSource("PlayMusicLoop")) return;
  AudioSource* music = BGAudioSource;
  if (audioType == SoundType::GamePlayMusic) {
    music->SetClip(GamePlayMusic);
    music->Play();
  } else if (audioType == SoundType::MenusMusic) {
    if (Initialized) return;  // already the running loop: menu scenes keep it going
    Initialized = true;
    music->SetVolume(MenusMusicVolume);
    music->SetClip(MenusMusic);
    music->Play();
  }
}

void Kivo_SFXController::PauseMusicLoop() {
  if (HasMusicSource("PauseMusicLoop")) BGAudioSource->Pause();
}

void Kivo_SFXController::ResumMusicLoop() {
  if (HasMusicSource("ResumMusicLoop")) BGAudioSource->UnPause();
}

void Kivo_SFXController::StopMusicLoop() {
  // Cleared even without a source, so the next menu request starts the loop afresh.
  Initialized = false;
  if (HasMusicSource("StopMusicLoop")) BGAudioSource->Stop();
}

void Kivo_SFXController::CrossFadeMusicLoop(SoundType audioType) {
  AudioClip* clip = nullptr;
  if (audioType == SoundType::GamePlayMusic) {
    // Lets a later PlayMusicLoop for the menus start its loop instead of returning early.
    Initialized = false;
    clip = GamePlayMusic;
  } else if (audioType == SoundType::MenusMusic) {
    clip = MenusMusic;
  }
  StartCoroutine(FadeSwitchAudio(SoundFadeDuration, FadeType::Out, clip));
}

Routine Kivo_SFXController::FadeSwitchAudio(float timer, FadeType fadeType, AudioClip* audio) {
  const Ref<AudioClip> next = audio;  // the clip may go away while the fade runs
  const float start = fadeType == FadeType::In ? 0.0f : 1.0f;
  // Steps of the real frame time (not the game's scaled one), so a paused game still fades. Each
  // frame moves `step × dt` of the way, which makes one half last `timer` real seconds.
  const float step = timer > 0.0f ? 1.0f / timer : 0.0f;
  float i = 0.0f;
  do {
    // With a timer of 2 the step is 0.5, so a 0.02 s frame adds 0.01. A timer of zero or less puts
    // i just above 1, which ends the loop in one pass without waiting for a frame.
    i = step > 0.0f ? i + step * Time::unscaledDeltaTime() : 1.0f + 1e-6f;
    // The source is read again each frame because it may be gone after a wait. The clamp stops the
    // last step, where i passes 1, from overshooting GamePlayVolume.
    if (AudioSource* music = BGAudioSource) music->SetVolume(start + (GamePlayVolume - start) * Mathf::Clamp01(i));
    if (i <= 1.0f) co_await NextFrame{};
  } while (i <= 1.0f);

  if (fadeType == FadeType::Out) {
    if (AudioSource* music = BGAudioSource) {
      music->SetClip(next);
      music->Play();
    }
    // Only the Out half starts another routine, so the chain ends after the In half.
    StartCoroutine(FadeSwitchAudio(SoundFadeDuration, FadeType::In, next));
  }
}

// Sets the mixer's level, not the source's own volume, so fades don't disturb the player's
// setting. Nothing is saved here.
void Kivo_SFXController::SetMusicVolume(float volume) {
  if (AudioMixer* mixer = SoundMixer) mixer->SetFloat(kMusicLevel, volume);
  else Log::Error("Kivo_SFXController: no mixer is set, so the music level is not changed");
}

void Kivo_SFXController::SetSFXVolume(float volume) {
  if (AudioMixer* mixer = SoundMixer) mixer->SetFloat(kEffectsLevel, volume);
  else Log::Error("Kivo_SFXController: no mixer is set, so the effects level is not changed");
}

void Kivo_SFXController::LoadDefaultVolumes() {
  if (!SaveData::Instance) {
    Log::Warning("Kivo_SFXController: there is no save record yet, so the volumes are not applied");
    return;
  }
  SetMusicVolume(SaveData::Instance->MusicVolume);
  SetSFXVolume(SaveData::Instance->SFXVolume);
}

}  // namespace mtb
