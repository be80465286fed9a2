#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioMixerGroup.h"
#include "platform/core/Object.h"

namespace mtb {

// Groups of sources with levels in decibels, set through named exposed parameters. A level acts
// within -80 dB (silent) … +20 dB; the parameter keeps the value it was given. Owned by the
// engine's AssetStore.
class AudioMixer final : public Object {
 public:
  static AudioMixer* Create(std::string name);
  // The game's mixer: "Master" with "Music" (level "MusicVolume") and "SFX" (level "SFXVolume").
  static AudioMixer* CreateDefault();

  std::string name;

  // The root group "Master", made with the mixer.
  AudioMixerGroup* master() const { return groups_.front().get(); }
  // A group under parent (master when null) whose level is the exposed parameter
  // volumeParameter (made and set to 0 dB when new; "" for a fixed 0 dB).
  AudioMixerGroup* AddGroup(std::string groupName, AudioMixerGroup* parent = nullptr, std::string volumeParameter = "");
  AudioMixerGroup* FindGroup(std::string_view groupName) const;
  const std::vector<std::unique_ptr<AudioMixerGroup>>& groups() const { return groups_; }

  void ExposeParameter(std::string parameter, float defaultDb = 0.0f);
  // False for a parameter that is not exposed or a value that is not a number; the level is then
  // unchanged.
  bool SetFloat(std::string_view parameter, float decibels);
  bool GetFloat(std::string_view parameter, float& decibels) const;
  // Back to the parameter's default.
  bool ClearFloat(std::string_view parameter);

  static constexpr float kMinDb = -80.0f;
  static constexpr float kMaxDb = 20.0f;
  // 10^(dB/20); kMinDb and below are silence.
  static float DbToGain(float decibels);

 private:
  friend class AssetStore;
  explicit AudioMixer(std::string name);

  struct Parameter {
    float value;
    float defaultValue;
  };
  std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
  std::map<std::string, Parameter, std::less<>> parameters_;
};

}  // namespace mtb
