/*
 * Plays silent clips of known length through audio sources and checks, frame by frame, when
 * playback runs, holds and ends. The fixture puts a source on its own game object and makes clips
 * at 1000 frames a second; the playback tests start a source, advance the engine with Frames and
 * then read isPlaying and time. The time scale and the listener's pause are set globally, not per
 * source. The last two tests leave sources aside and check which clips creation refuses and what
 * the synthesised samples look like.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/AssetStore.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class AudioSourceTest : public test::EngineTest {
 protected:
  // AddComponent enables the source at once, before playOnAwake and the clip are set. A source
  // made here with playOnAwake true therefore stays quiet until it is enabled again.
  AudioSource* MakeSource(AudioClip* clip, bool playOnAwake = false) {
    auto* source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    source->playOnAwake = playOnAwake;
    source->SetClip(clip);
    return source;
  }
  // A silent clip of exactly `seconds` at 1000 frames a second, so times are exact.
  AudioClip* Clip(float seconds) {
    // The cast cuts the fraction off, so lengths should be whole milliseconds: 0.5 gives 500 mono
    // frames.
    return AudioClip::Create("clip", std::vector<float>(static_cast<size_t>(seconds * 1000), 0.0f), 1, 1000);
  }
};

// One row: play a 0.5 s clip at this pitch for this many frames, then expect this state. The time
// is a place in the clip, not the time elapsed.
struct PlaybackCase {
  float pitch;
  bool loop;
  int frames;  // of 1/100 s
  bool playing;
  float time;
};

class PlaybackTest : public AudioSourceTest, public ::testing::WithParamInterface<PlaybackCase> {};

TEST_P(PlaybackTest, AClipThatDoesNotLoopEndsByItselfAtItsPitch) {
  const PlaybackCase& c = GetParam();
  AudioSource* source = MakeSource(Clip(0.5f));
  source->SetPitch(c.pitch);
  source->loop = c.loop;
  source->Play();
  Frames(c.frames, 0.01f);
  EXPECT_EQ(source->isPlaying(), c.playing);
  EXPECT_NEAR(source->time(), c.time, 1e-3f);
}

// The expected time is elapsed time times pitch: 20 frames at pitch 2 give 0.2 · 2 = 0.4 s. When
// the end is reached, after 50 frames at pitch 1 or 25 at pitch 2, the source stops and its time
// reads 0, not 0.5. The looping row wraps: 0.7 s into a 0.5 s clip is 0.2 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaybackTest,
    ::testing::Values(PlaybackCase{1.0f, false, 30, true, 0.3f}, PlaybackCase{1.0f, false, 49, true, 0.49f},
                      PlaybackCase{1.0f, false, 50, false, 0.0f}, PlaybackCase{2.0f, false, 20, true, 0.4f},
                      PlaybackCase{2.0f, false, 25, false, 0.0f}, PlaybackCase{0.5f, false, 90, true, 0.45f},
                      PlaybackCase{1.0f, true, 70, true, 0.2f}));

TEST_F(AudioSourceTest, PlaybackRunsOnRealTimeWhileTheGameIsPaused) {
  AudioSource* source = MakeSource(Clip(0.5f));
  source->Play();
  // Scale 0 freezes game time, yet 0.6 s of real frames must still carry the 0.5 s clip past its
  // end.
  Time::SetTimeScale(0.0f);
  Frames(60, 0.01f);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseGoesOn) {
  AudioSource* source = MakeSource(Clip(1.0f));
  source->Play();
  Frames(30, 0.01f);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  // Twice the clip's length passes while paused, so a place that still moved would show.
  Frames(200, 0.01f);
  EXPECT_NEAR(source->time(), 0.3f, 1e-3f);
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  // The 0.3 s held plus 0.5 s more make 0.8 s. Stop, unlike Pause, gives the place up.
  Frames(50, 0.01f);
  EXPECT_NEAR(source->time(), 0.8f, 1e-3f);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.0f);
}

TEST_F(AudioSourceTest, TheListenersPauseStopsEverySourceButThoseThatIgnoreIt) {
  AudioSource* game = MakeSource(Clip(1.0f));
  AudioSource* menu = MakeSource(Clip(1.0f));
  menu->ignoreListenerPause = true;
  game->Play();
  menu->Play();
  AudioListener::SetPause(true);
  Frames(50, 0.01f);
  EXPECT_NEAR(game->time(), 0.0f, 1e-3f);
  EXPECT_NEAR(menu->time(), 0.5f, 1e-3f);
  AudioListener::SetPause(false);
  // The game source goes on from 0, where the pause held it, so it reads 0.2 s and not 0.7 s.
  Frames(20, 0.01f);
  EXPECT_NEAR(game->time(), 0.2f, 1e-3f);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndEndOnTheirOwn) {
  AudioSource* source = MakeSource(nullptr);
  // With no clip on the source, isPlaying rests on the one-shots alone. After 0.3 s the first is
  // over and the 0.4 s one still sounds; after 0.5 s both are done.
  source->PlayOneShot(Clip(0.2f), 0.5f);
  source->PlayOneShot(Clip(0.4f));
  EXPECT_TRUE(source->isPlaying());
  Frames(30, 0.01f);
  EXPECT_TRUE(source->isPlaying());
  Frames(20, 0.01f);
  EXPECT_FALSE(source->isPlaying());
  source->PlayOneShot(nullptr);
  EXPECT_TRUE(Log::Contains("PlayOneShot without a clip"));
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabledAndDisablingStops) {
  AudioSource* source = MakeSource(Clip(1.0f), true);
  EXPECT_FALSE(source->isPlaying());  // the clip came after the source was enabled
  // Switching the object off and on enables the source a second time, now with a clip to play.
  source->gameObject()->SetActive(false);
  source->gameObject()->SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  source->SetEnabled(false);
  EXPECT_FALSE(source->isPlaying());
  source->Play();  // refused while disabled
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, ChangingTheClipStopsAndADestroyedClipEndsPlayback) {
  AudioSource* source = MakeSource(Clip(1.0f));
  source->Play();
  source->SetClip(Clip(2.0f));
  EXPECT_FALSE(source->isPlaying());
  // SetClip stopped the source, so it has to be started again before the release can be seen to
  // end playback.
  source->Play();
  AssetStore::Release(source->clip());
  Frames(1);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->clip(), nullptr);
}

TEST_F(AudioSourceTest, ClipsAreCheckedWhenMade) {
  // Each call breaks one rule: three channels, 3 samples that do not fill whole stereo frames, and
  // a rate of 0.
  EXPECT_EQ(AudioClip::Create("three", std::vector<float>(9), 3, 44100), nullptr);
  EXPECT_EQ(AudioClip::Create("odd", std::vector<float>(3), 2, 44100), nullptr);
  EXPECT_EQ(AudioClip::Create("rate", std::vector<float>(4), 1, 0), nullptr);
  AudioClip* stereo = AudioClip::Create("ok", {0.1f, 0.2f, 0.3f, 0.4f}, 2, 2);
  ASSERT_NE(stereo, nullptr);
  // samples() counts frames, not floats: 4 floats in 2 channels are 2 frames, which last 1 s at 2
  // frames a second. Sample takes frame, then channel, so (1, 1) is the float at 1 · 2 + 1 = 3; a
  // frame past the end reads 0.
  EXPECT_EQ(stereo->samples(), 2);
  EXPECT_FLOAT_EQ(stereo->length(), 1.0f);
  EXPECT_FLOAT_EQ(stereo->Sample(1, 1), 0.4f);
  EXPECT_EQ(stereo->Sample(2, 0), 0.0f);
}

TEST_F(AudioSourceTest, SynthesisedClipsHaveTheirLengthAndPeak) {
  struct Made {
    AudioClip* clip;
    float seconds;
  };
  for (const Made& m :
       {Made{ClipSynth::Tone("beep", 880, 0.25f, 0.5f), 0.25f},
        Made{ClipSynth::Chirp("rise", 200, 1200, 0.4f, 0.5f), 0.4f},
        Made{ClipSynth::NoiseBurst("skid", 0.3f, 0.5f), 0.3f}, Made{ClipSynth::DefaultMusicLoop("menu", 8.0f), 8.0f}}) {
    ASSERT_NE(m.clip, nullptr);
    SCOPED_TRACE(m.clip->name);
    EXPECT_NEAR(m.clip->length(), m.seconds, 1e-3f);
    float peak = 0;
    for (float s : m.clip->data()) peak = std::max(peak, std::fabs(s));
    // The band holds for the music loop too, although no level is passed to it.
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 0.5f + 1e-6f);
    EXPECT_LT(std::fabs(m.clip->data().front()) + std::fabs(m.clip->data().back()), 1e-3f);  // no click
  }
  EXPECT_EQ(ClipSynth::Tone("silly", -5, 1), nullptr);
  EXPECT_EQ(ClipSynth::Tone("long", 440, 1e6f), nullptr);
  EXPECT_EQ(ClipSynth::MusicLoop("empty", {}, 120), nullptr);
}

}  // namespace
}  // namespace mtb
