/*
 * Assembles the sound controller object: two audio sources routed through one mixer, with music
 * and effects synthesised in code instead of loaded from files. Register hands the builder to
 * Resources under the template path. Build creates the object and its controller first, and goes
 * on to the costly audio work only when no controller instance exists yet. The finished clips and
 * volumes are then stored in the controller's fields.
 */
#include "content/KitSoundController.h"

#include "kit/Kivo_SFXController.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Resources.h"

namespace mtb {
namespace {

// Note frequencies (Hz) of the tunes below.
constexpr float C4 = 261.63f, E4 = 329.63f, F4 = 349.23f, G4 = 392.00f, A4 = 440.00f, B4 = 493.88f;
constexpr float C5 = 523.25f, D5 = 587.33f, E5 = 659.25f, G5 = 783.99f;

// Each pair is a frequency and a length. The lengths add up to 16, 8 in each row, so a changed
// note needs its neighbours adjusted to keep the loop's length; the last pair has frequency 0
// instead of a note.
AudioClip* MenuTune() {
  return ClipSynth::MusicLoop("Menus Music",
                              {{C4, 1}, {E4, 1}, {G4, 1}, {E4, 1}, {F4, 1}, {A4, 1}, {C5, 1}, {A4, 1},
                               {G4, 1}, {B4, 1}, {D5, 1}, {B4, 1}, {C5, 2}, {G4, 1}, {0, 1}},
                              104.0f, 2);
}

// The lengths here add up to 8, 4 in each row: the first has four halves, a one, two halves and a
// one less than that sum would need only if a note were dropped, so keep the rows balanced when
// editing.
AudioClip* RaceTune() {
  return ClipSynth::MusicLoop("GamePlay Music",
                              {{E4, 0.5f}, {G4, 0.5f}, {A4, 0.5f}, {G4, 0.5f}, {E5, 1}, {D5, 0.5f}, {C5, 0.5f},
                               {A4, 0.5f}, {C5, 0.5f}, {D5, 0.5f}, {E5, 0.5f}, {G5, 1}, {E5, 1}},
                              138.0f, 4);
}

}  // namespace

GameObject* KitSoundController::Build() {
  GameObject* root = GameObject::Create("Kivo_SFXController");
  // Added before the instance check, so even a surplus copy carries the component; that copy
  // returns with none of the fields below filled in.
  auto* controller = root->AddComponent<Kivo_SFXController>();
  // Every scene carries the template but only the run's first copy stays (a later one destroys
  // itself when it wakes): while one lives, a copy skips synthesising the music and effects.
  if (Kivo_SFXController::Instance()) return root;
  AudioMixer* mixer = AudioMixer::CreateDefault();

  // Music and effects need separate sources because only the music loops, and each goes to its own
  // mixer group so their levels can be set apart. Neither plays on awake; playback has to be
  // started explicitly.
  auto* music = root->AddComponent<AudioSource>();
  music->loop = true;
  music->playOnAwake = false;
  music->SetOutputAudioMixerGroup(mixer->FindGroup("Music"));
  auto* effects = root->AddComponent<AudioSource>();
  effects->playOnAwake = false;
  effects->SetOutputAudioMixerGroup(mixer->FindGroup("SFX"));

  controller->BGAudioSource = music;
  controller->SFXAudioSource = effects;
  controller->SoundMixer = mixer;
  controller->MenusMusicVolume = kMenusMusicVolume;
  controller->GamePlayVolume = kGamePlayVolume;
  controller->SplashScreen = ClipSynth::Chirp("Splash", 330.0f, 990.0f, 1.2f, 0.5f);
  controller->MenusMusic = MenuTune();
  controller->GamePlayMusic = RaceTune();
  // The direction of the sweep tells the results apart: completion rises two octaves from 440 to
  // 1760 Hz, failure falls two octaves from 440 to 110 Hz.
  controller->LevelComplete = ClipSynth::Chirp("Level Complete", 440.0f, 1760.0f, 1.0f, 0.6f);
  controller->LevelFailed = ClipSynth::Chirp("Level Failed", 440.0f, 110.0f, 1.0f, 0.6f);
  controller->CountDown = ClipSynth::Tone("Count Down", 880.0f, 0.15f, 0.5f);
  controller->ButtonPress = ClipSynth::Tone("Button Press", 660.0f, 0.08f, 0.4f);
  controller->VirtualItemPurchase = ClipSynth::Chirp("Item Purchased", 660.0f, 1320.0f, 0.35f, 0.5f);
  controller->Skid = ClipSynth::NoiseBurst("Skid", 0.45f, 0.4f, 7);
  controller->Checkpoint = ClipSynth::Tone("Checkpoint", 1318.5f, 0.2f, 0.5f);
  return root;
}

void KitSoundController::Register() {
  Resources::RegisterPrefab(kTemplatePath, Prefab{"Kivo_SFXController", [] { return Build(); }});
}

}  // namespace mtb
