#pragma once

namespace mtb {

class GameObject;

// The kit's sound controller as the game authors it: a looping music source and an effects
// source routed into the default mixer's "Music" and "SFX" groups, and the game's own
// synthesised clips for every SoundType. Scenes that play sound instantiate the template
// "PellixInteractive/KivoKit/Kivo_SFXController"; only the first copy of a run stays.
class KitSoundController {
 public:
  static void Register();
  static GameObject* Build();

  static constexpr const char* kTemplatePath = "PellixInteractive/KivoKit/Kivo_SFXController";
  static constexpr float kMenusMusicVolume = 0.8f;
  static constexpr float kGamePlayVolume = 0.6f;
};

}  // namespace mtb
