/*
 * Fills two volume sliders from the save record when the panel is enabled, previews changes
 * through the sound controller and stores them only on saving. Loading remembers what each slider
 * showed, and saving compares against that, so an unmoved slider leaves its stored volume alone.
 * Discarding reloads both the sliders and the sound controller.
 */
#include "kit/Kivo_GameSettings.h"

#include "kit/GameManager.h"
#include "kit/Kivo_SFXController.h"
#include "kit/Kivo_SaveSystem.h"
#include "kit/SaveData.h"
#include "platform/core/Log.h"

namespace mtb {

void Kivo_GameSettings::OnEnable() { LoadStoredValues(); }

void Kivo_GameSettings::LoadStoredValues() {
  if (!SaveData::Instance) {
    Log::Warning("Kivo_GameSettings: there is no save record yet, so the sliders keep their values");
    return;
  }
  // Without notifying: showing the saved values is not a move of the slider, so the preview (and
  // the mixer) stays at the saved level even where the slider can only show it clamped.
  if (Slider* music = MusicSlider) {
    music->SetValueWithoutNotify(SaveData::Instance->MusicVolume);
    // Read back from the slider, not copied from the record: a saved 1 on a slider ending at 0 is
    // remembered as 0, the value SaveSettings will compare with.
    shownMusic_ = music->value();
  }
  if (Slider* effects = SFXSlider) {
    effects->SetValueWithoutNotify(SaveData::Instance->SFXVolume);
    shownSFX_ = effects->value();
  }
}

void Kivo_GameSettings::SetMusicVolume() {
  if (!GameManager::IsSFXControllerAvailable() || !MusicSlider) return;
  Kivo_SFXController::Instance()->SetMusicVolume(MusicSlider->value());
}

void Kivo_GameSettings::SetSFXVolume() {
  if (!GameManager::IsSFXControllerAvailable() || !SFXSlider) return;
  Kivo_SFXController::Instance()->SetSFXVolume(SFXSlider->value());
}

void Kivo_GameSettings::SaveSettings() {
  if (!SaveData::Instance) {
    Log::Error("Kivo_GameSettings: there is no save record, so the volumes are not saved");
  } else {
    if (Slider* music = MusicSlider; music && music->value() != shownMusic_) SaveData::Instance->MusicVolume = music->value();
    if (Slider* effects = SFXSlider; effects && effects->value() != shownSFX_)
      SaveData::Instance->SFXVolume = effects->value();
    Kivo_SaveSystem::SaveProgress();
  }
  gameObject()->SetActive(false);
}

void Kivo_GameSettings::DiscardSettings() {
  LoadStoredValues();
  // Reloading the sliders does not notify, so the previewed volume would stay audible without this
  // call.
  if (GameManager::IsSFXControllerAvailable()) Kivo_SFXController::Instance()->LoadDefaultVolumes();
  gameObject()->SetActive(false);
}

}  // namespace mtb
