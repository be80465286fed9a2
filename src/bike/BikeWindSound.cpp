#include "bike/BikeWindSound.h"

#include <cmath>
#include <vector>

#include "bike/bicycle_code.h"
#include "kit/GameManager.h"
#include "kit/Kivo_SFXController.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"

namespace mtb {
namespace {

// Two seconds of low, rumbling noise (white noise through two one-pole low-passes) whose ends are
// cross-faded into each other, so the loop has no seam.
AudioClip* WindLoop() {
  constexpr int kRate = 22050;
  constexpr int kFrames = kRate * 2, kFade = kRate / 5;
  std::vector<float> raw(kFrames + kFade);
  uint32_t state = 0x9E3779B9u;
  float low = 0, lower = 0;
  for (float& sample : raw) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const float white = static_cast<float>(state) / 4294967295.0f * 2.0f - 1.0f;
    low += 0.08f * (white - low);
    lower += 0.2f * (low - lower);
    sample = lower * 2.5f;
  }
  std::vector<float> loop(raw.begin(), raw.begin() + kFrames);
  for (int i = 0; i < kFade; ++i) {
    const float t = static_cast<float>(i) / kFade;
    loop[static_cast<size_t>(i)] = loop[static_cast<size_t>(i)] * t + raw[static_cast<size_t>(kFrames + i)] * (1 - t);
  }
  return AudioClip::Create("Wind", std::move(loop), 1, kRate);
}

}  // namespace

void BikeWindSound::Start() {
  if (!GameManager::IsSFXControllerAvailable()) {
    SetEnabled(false);
    return;
  }
  linkToBike = GetComponent<bicycle_code>();
  AudioSource* source = gameObject()->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->loop = true;
  // Made once for the run; a clip per ride and scene would pile up.
  static Ref<AudioClip> loop;
  if (!loop) loop = WindLoop();
  source->SetClip(loop.Get());
  source->SetVolume(0);
  if (Kivo_SFXController* controller = Kivo_SFXController::Instance())
    if (AudioSource* effects = controller->SFXAudioSource) source->SetOutputAudioMixerGroup(effects->outputAudioMixerGroup());
  source->Play();
  source_ = source;
}

void BikeWindSound::Update() {
  if (!source_ || !linkToBike) return;
  const float speed01 = Mathf::Clamp01(Mathf::Abs(linkToBike->bikeSpeed) / fullSpeed);
  source_->SetVolume(maxVolume * speed01 * speed01);
  source_->SetPitch(0.7f + 0.8f * speed01);
}

}  // namespace mtb
