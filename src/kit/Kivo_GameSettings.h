#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Slider.h"

namespace mtb {

// The volume settings panel: two sliders in decibels that preview the levels live, and buttons
// that save them or go back to the saved values. The panel's builder wires slider changes to
// SetMusicVolume / SetSFXVolume and its buttons to SaveSettings / DiscardSettings.
//
// Opening the panel changes nothing that is saved or heard: a saved volume outside the slider's
// range (the default 1 dB on a slider that ends at 0) is shown clamped, and stays as saved unless
// the player moves that slider.
class Kivo_GameSettings : public Behaviour {
 public:
  Ref<Slider> MusicSlider;
  Ref<Slider> SFXSlider;

  void OnEnable() override;

  void LoadStoredValues();  // sliders from the save record
  void SetMusicVolume();    // preview only: nothing is saved
  void SetSFXVolume();
  void SaveSettings();      // saves both sliders and hides the panel
  void DiscardSettings();   // restores sliders and mixer from the save record and hides the panel

 private:
  // The values the sliders showed when loaded: a slider still there was not moved.
  float shownMusic_ = 0.0f;
  float shownSFX_ = 0.0f;
};

}  // namespace mtb
