#pragma once
#include "platform/audio/AudioBackend.h"

namespace mtb {

// Advances voices in time and makes no sound: tests, benchmarks, command-line runs.
class HeadlessAudioBackend final : public AudioBackend {
 public:
  void Render(std::span<Voice* const> voices, double seconds) override;
  bool isSilent() const override { return true; }
};

}  // namespace mtb
