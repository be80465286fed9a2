#pragma once
#include <span>

#include "platform/audio/Voice.h"

namespace mtb {

// Where the voices go: nowhere (headless), or a sound device. Called once per frame on the main
// thread with every voice that is playing, each to be advanced by `seconds` of real time.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Render(std::span<Voice* const> voices, double seconds) = 0;
  virtual bool isSilent() const = 0;  // no device behind it
};

}  // namespace mtb
