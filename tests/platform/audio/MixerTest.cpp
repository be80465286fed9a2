/*
 * Follows sound from decibel levels to mixed samples: groups turn levels into gains, a source
 * folds volume, group and listener into the gain of its voice, and VoiceMixer resamples and sums
 * voices into interleaved output. Most tests call these parts directly, on short ramps whose
 * results can be worked out by hand. The last two install the SDL backend and run engine frames,
 * with and without a usable driver; the driver comes from an environment variable, which must be
 * set before InstallSdlAudio.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/VoiceMixer.h"
#include "platform/audio/sdl/SdlAudioBackend.h"
#include "platform/core/GameObject.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

using MixerTest = test::EngineTest;

TEST_F(MixerTest, TheDefaultMixerExposesMusicAndEffectsLevelsInDecibels) {
  AudioMixer* mixer = AudioMixer::CreateDefault();
  AudioMixerGroup* music = mixer->FindGroup("Music");
  AudioMixerGroup* sfx = mixer->FindGroup("SFX");
  ASSERT_NE(music, nullptr);
  ASSERT_NE(sfx, nullptr);
  EXPECT_EQ(music->parent(), mixer->master());

  // Starts at a value no level has here, so the 0 read next must have been written by GetFloat.
  float level = 99;
  EXPECT_TRUE(mixer->GetFloat("MusicVolume", level));
  EXPECT_EQ(level, 0.0f);
  EXPECT_TRUE(mixer->SetFloat("MusicVolume", -20.0f));
  EXPECT_TRUE(mixer->GetFloat("MusicVolume", level));
  EXPECT_EQ(level, -20.0f);
  // The gain is 10^(dB/20), so -20 dB gives 10^-1 = 0.1. The effects group keeps its gain of 1.
  EXPECT_NEAR(music->Gain(), 0.1f, 1e-6f);
  EXPECT_EQ(sfx->Gain(), 1.0f);

  EXPECT_FALSE(mixer->SetFloat("Volume", -3.0f));
  EXPECT_FALSE(mixer->GetFloat("Volume", level));
  EXPECT_FALSE(mixer->SetFloat("SFXVolume", NAN));
  EXPECT_TRUE(mixer->ClearFloat("MusicVolume"));
  EXPECT_EQ(music->Gain(), 1.0f);
}

// For example, -6.0206 / 20 = -0.30103, and 10 to that power is 0.5. By the formula 40 dB would be
// a gain of 100; the expected 10 shows that levels are capped at 20 dB.
TEST_F(MixerTest, DecibelsBecomeGains) {
  for (auto [db, gain] : {std::pair{0.0f, 1.0f},
                          {-6.0206f, 0.5f},
                          {-60.0f, 0.001f},
                          {-80.0f, 0.0f},
                          {-200.0f, 0.0f},
                          {6.0206f, 2.0f},
                          {40.0f, 10.0f}}) {
    EXPECT_NEAR(AudioMixer::DbToGain(db), gain, 1e-4f) << db << " dB";
  }
}

// A mono clip holding 0, 0.1, 0.2, … so resampling shows in the values.
AudioClip* Ramp(int frames, int rate) {
  std::vector<float> samples(static_cast<size_t>(frames));
  // Values pass 1.0 after frame 10, so the tests that compare samples keep their ramps short.
  for (int i = 0; i < frames; ++i) samples[static_cast<size_t>(i)] = 0.1f * static_cast<float>(i);
  return AudioClip::Create("ramp", samples, 1, rate);
}

TEST_F(MixerTest, VoicesAreResampledScaledSummedAndClipped) {
  VoiceMixer mixer(1000, 2);
  // The fields are clip, position in frames, gain, speed, loop and finished.
  Voice slow{Ramp(8, 1000), 0.0, 0.5f, 0.5f, false, false};  // half speed, half gain
  Voice fast{Ramp(8, 1000), 0.0, 1.0f, 2.0f, false, false};  // double speed
  std::vector<float> out(4 * 2);
  Voice* voices[] = {&slow, &fast};
  mixer.Mix(voices, out);
  // Frame i: slow reads 0.05·i·0.1 … interpolated; fast reads every other sample.
  const float expected[] = {0.0f, 0.025f + 0.2f, 0.05f + 0.4f, 0.075f + 0.6f};
  // In frame 1, slow stands at 0.5, halfway between 0 and 0.1, and gives 0.05 · 0.5 = 0.025; fast
  // stands at 2 and gives 0.2. In frame 2 they stand at 1 and 4 and give 0.05 + 0.4.
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(out[2 * i], expected[i], 1e-5f) << "frame " << i;
    EXPECT_EQ(out[2 * i], out[2 * i + 1]);  // a mono clip on both channels
  }
  // Mix moves each voice on by frames times speed, 4 · 0.5 = 2 and 4 · 2 = 8, so that a next call
  // could go on from there.
  EXPECT_DOUBLE_EQ(slow.position, 2.0);
  EXPECT_DOUBLE_EQ(fast.position, 8.0);

  std::vector<float> more(2 * 2);
  Voice loud{Ramp(8, 1000), 6.0, 4.0f, 1.0f, false, false};  // 0.6·4 and 0.7·4 clip at 1
  Voice* loudOnly[] = {&loud};
  mixer.Mix(loudOnly, more);
  EXPECT_EQ(more[0], 1.0f);
  EXPECT_EQ(more[2], 1.0f);
  // Two frames from position 6 use up the 8-frame clip; reaching the end is enough to finish the
  // voice, without another call.
  EXPECT_TRUE(loud.finished);
}

TEST_F(MixerTest, LoopsWrapAndOneShotsFinishAtTheirLastFrame) {
  VoiceMixer mixer(1000, 1);
  Voice loop{Ramp(4, 1000), 2.0, 1.0f, 1.0f, true, false};
  Voice once{Ramp(4, 1000), 2.0, 1.0f, 1.0f, false, false};
  std::vector<float> out(4);
  Voice* loopOnly[] = {&loop};
  mixer.Mix(loopOnly, out);
  EXPECT_NEAR(out[0], 0.2f, 1e-6f);
  EXPECT_NEAR(out[2], 0.0f, 1e-6f);  // wrapped to the start
  EXPECT_FALSE(loop.finished);
  Voice* onceOnly[] = {&once};
  mixer.Mix(onceOnly, out);
  // The loop left 0.3 in this place, so reading 0.3 and not 0.6 shows that Mix replaces the
  // buffer's content instead of adding to it.
  EXPECT_NEAR(out[1], 0.3f, 1e-6f);
  EXPECT_EQ(out[2], 0.0f);
  EXPECT_TRUE(once.finished);
}

TEST_F(MixerTest, FrameCountsAddUpToTheElapsedTime) {
  VoiceMixer mixer(48000, 2);
  int total = 0;
  // Each call is due 48000 / 60 = 800 frames. Cutting a result just below that to 799 every time
  // would lose 600 over the run, far outside the tolerance of 1.
  for (int i = 0; i < 600; ++i) total += mixer.FramesFor(1.0 / 60.0);
  EXPECT_NEAR(total, 480000, 1);
}

TEST_F(MixerTest, SourceGainIsVolumeTimesTheMixerGroupAndListener) {
  AudioMixer* mixer = AudioMixer::CreateDefault();
  mixer->SetFloat("SFXVolume", -6.0206f);
  auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  source->SetClip(Ramp(100, 1000));
  source->SetVolume(0.5f);
  source->SetOutputAudioMixerGroup(mixer->FindGroup("SFX"));
  source->Play();
  AudioListener::SetVolume(0.5f);
  std::vector<Voice*> voices;
  source->CollectVoices(voices, AudioListener::volume(), false);
  ASSERT_EQ(voices.size(), 1u);
  // Volume, group and listener each halve the sound: 0.5 · 0.5 · 0.5 = 0.125.
  EXPECT_NEAR(voices[0]->gain, 0.125f, 1e-5f);
  source->mute = true;
  voices.clear();
  source->CollectVoices(voices, 1.0f, false);
  // A muted source still hands over its voice, only with a gain of 0.
  EXPECT_EQ(voices[0]->gain, 0.0f);
}

TEST_F(MixerTest, TheSdlBackendMixesOnTheDummyDeviceAndPlaybackEndsAsHeadless) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);  // a machine without sound still has the dummy device
  ASSERT_TRUE(InstallSdlAudio());
  auto& backend = dynamic_cast<SdlAudioBackend&>(AudioSystem::current().backend());
  EXPECT_FALSE(backend.isSilent());
  auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  source->SetClip(Ramp(250, 1000));
  source->Play();
  Frames(20, 0.01f);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.2f, 1e-3f);
  Frames(10, 0.01f);
  EXPECT_FALSE(source->isPlaying());
  // The 30 frames cover 0.3 s at the device's own rate, although the clip lasts 0.25 s: output
  // goes on after the clip has ended.
  EXPECT_NEAR(static_cast<double>(backend.framesQueued() + backend.framesDropped()), 0.3 * backend.deviceFrequency(),
              2);
  EXPECT_GT(backend.framesPadded(), 0u);  // the device starts with a little silence in hand
  // Null brings back a silent backend, not a missing one, so backend() can still be called.
  AudioSystem::current().UseBackend(nullptr);
  EXPECT_TRUE(AudioSystem::current().backend().isSilent());
}

TEST_F(MixerTest, WithoutASoundDeviceTheGameCarriesOnSilently) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = previous ? previous : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  EXPECT_FALSE(InstallSdlAudio());
  // Restored before the remaining checks so that the made-up driver does not reach later tests. A
  // variable that was absent is removed again, since set but empty is a different state.
  if (previous)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  EXPECT_TRUE(AudioSystem::current().backend().isSilent());
  auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
  source->SetClip(Ramp(100, 1000));
  source->Play();
  // The clip lasts 0.1 s and 11 frames cover 0.11 s, so playback has to advance without a device.
  Frames(11, 0.01f);
  EXPECT_FALSE(source->isPlaying());
}

}  // namespace
}  // namespace mtb
