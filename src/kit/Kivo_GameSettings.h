#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Slider.h"

namespace mtb {

// The volume settings panel: two sliders in decibels that preview the levels live, and buttons
// that save them or go back to the saved values. The panel's builder wires slider changes to
// SetMusicVolume / SetSFXVolume and its buttons to SaveSettings / DiscardSettings.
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
};

}  // namespace mtb
