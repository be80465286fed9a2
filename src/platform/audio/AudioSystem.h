#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace mtb {

class AudioSource;

// Advances every playing source once per frame, before Update, by the frame's real time, through
// the chosen backend (headless unless a device backend is installed).
class AudioSystem final : public EngineSystem {
 public:
  AudioSystem();
  static AudioSystem& current();

  // Null goes back to the headless backend.
  void UseBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }

  bool listenerPaused = false;
  float listenerVolume = 1.0f;

  void BeforeUpdate(float unscaledDt) override;

 private:
  friend class AudioSource;
  void Add(AudioSource* source);
  void Remove(AudioSource* source);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<Ref<AudioSource>> sources_;
  std::vector<Voice*> voices_;
};

}  // namespace mtb
