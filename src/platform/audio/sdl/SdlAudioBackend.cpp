/*
 * Feeds an SDL device through its queue rather than a callback, so mixing happens on the thread
 * that calls Render. Each Render mixes the frame's worth of audio, tops up a short queue with
 * silence, then queues the block or drops it. A dropped block has still advanced its voices, so
 * playback position keeps to game time. InstallSdlAudio replaces the system's backend only once a
 * device is open.
 */
#include "platform/audio/sdl/SdlAudioBackend.h"

#include <algorithm>
#include <string>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

namespace mtb {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(const SdlAudioSettings& settings) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("Audio: no sound system (") + SDL_GetError() + ")");
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = settings.frequency;
  want.format = AUDIO_F32SYS;
  want.channels = static_cast<Uint8>(settings.channels == 1 ? 1 : 2);
  want.samples = static_cast<Uint16>(settings.deviceBufferFrames > 0 ? settings.deviceBufferFrames : 1024);
  want.callback = nullptr;  // queued from the main thread
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to the device for us, so we always mix what we asked for.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    Log::Warning(std::string("Audio: no sound device opened (") + SDL_GetError() + ")");
    // Balances the successful init above; once the object exists, its destructor does this
    // instead.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // SDL opens devices paused, so without this the queue would never drain.
  SDL_PauseAudioDevice(device, 0);
  return std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(device, have, settings));
}

SdlAudioBackend::SdlAudioBackend(SDL_AudioDeviceID device, const SDL_AudioSpec& format, const SdlAudioSettings& settings)
    : device_(device), mixer_(format.freq, format.channels) {
  // 44100 Hz stereo floats come to 352800 bytes a second, so a minimum of 0.05 s would be 17640
  // bytes.
  const double bytesPerSecond = static_cast<double>(format.freq) * format.channels * sizeof(float);
  minQueuedBytes_ = static_cast<uint32_t>(settings.minQueuedSeconds * bytesPerSecond);
  maxQueuedBytes_ =
      static_cast<uint32_t>(std::max(settings.maxQueuedSeconds, settings.minQueuedSeconds) * bytesPerSecond);
}

SdlAudioBackend::~SdlAudioBackend() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::Render(std::span<Voice* const> voices, double seconds) {
  const int frames = mixer_.FramesFor(seconds);
  if (frames <= 0) return;
  buffer_.resize(static_cast<size_t>(frames) * static_cast<size_t>(mixer_.outputChannels()));
  mixer_.Mix(voices, buffer_);
  const auto bytes = static_cast<uint32_t>(buffer_.size() * sizeof(float));
  const uint32_t queued = SDL_GetQueuedAudioSize(device_);
  if (queued < minQueuedBytes_) {
    const uint32_t frameBytes = static_cast<uint32_t>(mixer_.outputChannels() * sizeof(float));
    // Rounded down to whole frames so the channels stay aligned: in stereo, a shortfall of 1003
    // bytes is padded with 1000.
    const uint32_t padding = (minQueuedBytes_ - queued) / frameBytes * frameBytes;
    silence_.assign(padding / sizeof(float), 0.0f);
    if (padding > 0 && SDL_QueueAudio(device_, silence_.data(), padding) == 0) framesPadded_ += padding / frameBytes;
  }
  // Frames run ahead of the device when the game runs faster than real time: drop rather than
  // let the sound lag behind the picture.
  if (SDL_GetQueuedAudioSize(device_) + bytes > maxQueuedBytes_ + bytes / 2) {
    framesDropped_ += static_cast<uint64_t>(frames);
    return;
  }
  if (SDL_QueueAudio(device_, buffer_.data(), bytes) == 0) {
    framesQueued_ += static_cast<uint64_t>(frames);
  } else {
    framesDropped_ += static_cast<uint64_t>(frames);
  }
}

bool InstallSdlAudio(const SdlAudioSettings& settings) {
  auto backend = SdlAudioBackend::Open(settings);
  if (!backend) {
    Log::Warning("Audio: carrying on without sound");
    return false;
  }
  AudioSystem::current().UseBackend(std::move(backend));
  return true;
}

}  // namespace mtb
