#pragma once
#include <string>

#include "kit/Kivo_SFXController.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/Behaviour.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

// Small pieces the kit's screen tests build their scenes from.
namespace mtb::test {

inline GameObject* AddPanel(Transform* parent, const std::string& name) {
  return RectTransform::Create(name, parent)->gameObject();
}

inline Text* AddText(Transform* parent, const std::string& name, const std::string& text = "") {
  auto* label = RectTransform::Create(name, parent)->gameObject()->AddComponent<Text>();
  label->SetText(text);
  return label;
}

inline Button* AddButton(Transform* parent, const std::string& name) {
  GameObject* object = RectTransform::Create(name, parent)->gameObject();
  object->AddComponent<Image>();
  return object->AddComponent<Button>();
}

inline GameObject* AddCanvas(const std::string& name = "Canvas") {
  GameObject* canvas = RectTransform::Create(name)->gameObject();
  canvas->AddComponent<Canvas>();
  return canvas;
}

// The kit's sound controller with short synthesised clips; call inside a BuildBatch.
inline Kivo_SFXController* AddSoundController() {
  GameObject* object = GameObject::Create("SFXController");
  auto* c = object->AddComponent<Kivo_SFXController>();
  AudioMixer* mixer = AudioMixer::CreateDefault();
  auto* music = object->AddComponent<AudioSource>();
  music->loop = true;
  music->playOnAwake = false;
  music->SetOutputAudioMixerGroup(mixer->FindGroup("Music"));
  auto* effects = object->AddComponent<AudioSource>();
  effects->playOnAwake = false;
  effects->SetOutputAudioMixerGroup(mixer->FindGroup("SFX"));
  c->BGAudioSource = music;
  c->SFXAudioSource = effects;
  c->SoundMixer = mixer;
  c->MenusMusic = ClipSynth::DefaultMusicLoop("Menu", 8.0f);
  c->ButtonPress = ClipSynth::Tone("Button", 880.0f, 0.05f);
  c->CountDown = ClipSynth::Tone("Count", 440.0f, 0.05f);
  c->LevelComplete = ClipSynth::Tone("Won", 660.0f, 0.05f);
  c->LevelFailed = ClipSynth::Tone("Lost", 220.0f, 0.05f);
  c->VirtualItemPurchase = ClipSynth::Tone("Bought", 990.0f, 0.05f);
  return c;
}

// What the kit's sound controller played last on its effects source ("" when nothing yet).
inline std::string LastEffect() {
  Kivo_SFXController* sound = Kivo_SFXController::Instance();
  AudioClip* clip = sound && sound->SFXAudioSource ? sound->SFXAudioSource->clip() : nullptr;
  return clip ? clip->name : "";
}

// Stand-ins for the kit's scenes, so a screen's scene change has somewhere to go: each holds one
// object named "<scene> scene".
inline void RegisterStubScenes() {
  for (const char* name : {"SplashScreen", "LoadingScreen", "MainMenu", "LevelSelection", "PlayerSelection", "GamePlay"})
    if (!SceneManager::IsRegistered(name))
      SceneManager::Register(name, [scene = std::string(name)] { GameObject::Create(scene + " scene"); });
}

}  // namespace mtb::test
