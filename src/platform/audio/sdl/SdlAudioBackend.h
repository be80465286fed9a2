#pragma once
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/VoiceMixer.h"

namespace mtb {

struct SdlAudioSettings {
  int frequency = 48000;  // Hz asked of the device
  int channels = 2;
  int deviceBufferFrames = 1024;
  double minQueuedSeconds = 0.05;  // kept waiting in the device (silence is added when short), so
                                   // frame-time jitter does not starve it
  double maxQueuedSeconds = 0.15;  // more than this waiting in the device is dropped (latency cap)
};

// Mixes the voices each frame and queues the result on an SDL audio device.
class SdlAudioBackend final : public AudioBackend {
 public:
  // Null (and logged) when no device opens; the game then stays on the silent backend.
  static std::unique_ptr<SdlAudioBackend> Open(const SdlAudioSettings& settings = {});
  ~SdlAudioBackend() override;

  void Render(std::span<Voice* const> voices, double seconds) override;
  bool isSilent() const override { return false; }

  int deviceFrequency() const { return mixer_.outputRate(); }
  int deviceChannels() const { return mixer_.outputChannels(); }
  uint64_t framesQueued() const { return framesQueued_; }
  uint64_t framesDropped() const { return framesDropped_; }
  uint64_t framesPadded() const { return framesPadded_; }

 private:
  SdlAudioBackend(SDL_AudioDeviceID device, const SDL_AudioSpec& format, const SdlAudioSettings& settings);

  SDL_AudioDeviceID device_;
  VoiceMixer mixer_;
  uint32_t minQueuedBytes_;
  uint32_t maxQueuedBytes_;
  std::vector<float> buffer_;
  std::vector<float> silence_;
  uint64_t framesQueued_ = 0;
  uint64_t framesDropped_ = 0;
  uint64_t framesPadded_ = 0;
};

// Installs the SDL backend on the current engine's audio system when a device opens; otherwise
// logs and keeps the silent one. Returns whether sound is on.
bool InstallSdlAudio(const SdlAudioSettings& settings = {});

}  // namespace mtb
