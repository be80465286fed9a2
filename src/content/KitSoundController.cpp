#include "content/KitSoundController.h"

#include "kit/Kivo_SFXController.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Resources.h"

namespace mtb {
namespace {

// Note frequencies (Hz) of the tunes below.
constexpr float C4 = 261.63f, E4 = 329.63f, F4 = 349.23f, G4 = 392.00f, A4 = 440.00f, B4 = 493.88f;
constexpr float C5 = 523.25f, D5 = 587.33f, E5 = 659.25f, G5 = 783.99f;

AudioClip* MenuTune() {
  return ClipSynth::MusicLoop("Menus Music",
                              {{C4, 1}, {E4, 1}, {G4, 1}, {E4, 1}, {F4, 1}, {A4, 1}, {C5, 1}, {A4, 1},
                               {G4, 1}, {B4, 1}, {D5, 1}, {B4, 1}, {C5, 2}, {G4, 1}, {0, 1}},
                              104.0f, 2);
}

AudioClip* RaceTune() {
  return ClipSynth::MusicLoop("GamePlay Music",
                              {{E4, 0.5f}, {G4, 0.5f}, {A4, 0.5f}, {G4, 0.5f}, {E5, 1}, {D5, 0.5f}, {C5, 0.5f},
                               {A4, 0.5f}, {C5, 0.5f}, {D5, 0.5f}, {E5, 0.5f}, {G5, 1}, {E5, 1}},
                              138.0f, 4);
}

// The mixer and clips are made once per run and shared by every copy of the template: each scene
// that builds the template makes a copy, which destroys itself next to the surviving controller,
// and fresh clips for every copy (the music loops are megabytes each) would pile up for the rest
// of the run.
struct SoundAssets final : EngineSystem {
  AudioMixer* mixer = nullptr;
  AudioClip *splash = nullptr, *menus = nullptr, *gamePlay = nullptr, *levelComplete = nullptr,
            *levelFailed = nullptr, *countDown = nullptr, *buttonPress = nullptr, *purchase = nullptr,
            *skid = nullptr, *checkpoint = nullptr;
};

const SoundAssets& Assets() {
  SoundAssets& a = Engine::Current().System<SoundAssets>();
  if (a.mixer) return a;
  a.mixer = AudioMixer::CreateDefault();
  a.splash = ClipSynth::Chirp("Splash", 330.0f, 990.0f, 1.2f, 0.5f);
  a.menus = MenuTune();
  a.gamePlay = RaceTune();
  a.levelComplete = ClipSynth::Chirp("Level Complete", 440.0f, 1760.0f, 1.0f, 0.6f);
  a.levelFailed = ClipSynth::Chirp("Level Failed", 440.0f, 110.0f, 1.0f, 0.6f);
  a.countDown = ClipSynth::Tone("Count Down", 880.0f, 0.15f, 0.5f);
  a.buttonPress = ClipSynth::Tone("Button Press", 660.0f, 0.08f, 0.4f);
  a.purchase = ClipSynth::Chirp("Item Purchased", 660.0f, 1320.0f, 0.35f, 0.5f);
  a.skid = ClipSynth::NoiseBurst("Skid", 0.45f, 0.4f, 7);
  a.checkpoint = ClipSynth::Tone("Checkpoint", 1318.5f, 0.2f, 0.5f);
  return a;
}

}  // namespace

GameObject* KitSoundController::Build() {
  const SoundAssets& assets = Assets();
  GameObject* root = GameObject::Create("Kivo_SFXController");
  auto* controller = root->AddComponent<Kivo_SFXController>();
  AudioMixer* mixer = assets.mixer;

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
  controller->SplashScreen = assets.splash;
  controller->MenusMusic = assets.menus;
  controller->GamePlayMusic = assets.gamePlay;
  controller->LevelComplete = assets.levelComplete;
  controller->LevelFailed = assets.levelFailed;
  controller->CountDown = assets.countDown;
  controller->ButtonPress = assets.buttonPress;
  controller->VirtualItemPurchase = assets.purchase;
  controller->Skid = assets.skid;
  controller->Checkpoint = assets.checkpoint;
  return root;
}

void KitSoundController::Register() {
  Resources::RegisterPrefab(kTemplatePath, Prefab{"Kivo_SFXController", [] { return Build(); }});
}

}  // namespace mtb
