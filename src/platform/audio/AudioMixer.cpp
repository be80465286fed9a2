/*
 * Holds a tree of groups and a table of named decibel levels, and converts decibels to linear
 * gain. Groups store only a parameter's name, so a level set here takes effect the next time a
 * group works out its gain.
 */
#include "platform/audio/AudioMixer.h"

#include <cmath>

#include "platform/core/AssetStore.h"
#include "platform/core/Log.h"

namespace mtb {

AudioMixer* AudioMixer::Create(std::string name) { return AssetStore::Create<AudioMixer>(std::move(name)); }

AudioMixer* AudioMixer::CreateDefault() {
  AudioMixer* mixer = Create("GameMixer");
  mixer->AddGroup("Music", nullptr, "MusicVolume");
  mixer->AddGroup("SFX", nullptr, "SFXVolume");
  return mixer;
}

AudioMixer::AudioMixer(std::string mixerName) : name(std::move(mixerName)) {
  // Must stay the first group, because master() returns the front one. Plain new is used since the
  // group's constructor is private and open to this class only as a friend.
  groups_.emplace_back(new AudioMixerGroup(this, "Master", nullptr, ""));
}

AudioMixerGroup* AudioMixer::AddGroup(std::string groupName, AudioMixerGroup* parent, std::string volumeParameter) {
  // A foreign parent doesn't stop the call: the group is still made, under this mixer's master.
  if (parent && parent->audioMixer() != this) {
    Log::Error("AudioMixer '" + name + "': the parent of group '" + groupName + "' belongs to another mixer");
    parent = nullptr;
  }
  // A parameter that is already exposed keeps its value, so several groups can share one level.
  if (!volumeParameter.empty() && !parameters_.contains(volumeParameter)) ExposeParameter(volumeParameter);
  groups_.emplace_back(
      new AudioMixerGroup(this, std::move(groupName), parent ? parent : master(), std::move(volumeParameter)));
  return groups_.back().get();
}

AudioMixerGroup* AudioMixer::FindGroup(std::string_view groupName) const {
  for (const auto& group : groups_)
    if (group->name() == groupName) return group.get();
  return nullptr;
}

void AudioMixer::ExposeParameter(std::string parameter, float defaultDb) {
  // Exposing a known name again resets both its current value and its default.
  parameters_.insert_or_assign(std::move(parameter), Parameter{defaultDb, defaultDb});
}

bool AudioMixer::SetFloat(std::string_view parameter, float decibels) {
  auto it = parameters_.find(parameter);
  // Values out of range are stored as given; DbToGain applies the limits.
  if (it == parameters_.end() || std::isnan(decibels)) return false;
  it->second.value = decibels;
  return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& decibels) const {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  decibels = it->second.value;
  return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter) {
  auto it = parameters_.find(parameter);
  if (it == parameters_.end()) return false;
  it->second.value = it->second.defaultValue;
  return true;
}

float AudioMixer::DbToGain(float decibels) {
  // Written as a negated test so that NaN also ends in silence.
  if (!(decibels > kMinDb)) return 0.0f;
  // 20 dB gives 10 and -20 dB gives 0.1; 40 dB is capped at 20 and gives 10 too.
  return std::pow(10.0f, std::min(decibels, kMaxDb) / 20.0f);
}

}  // namespace mtb
