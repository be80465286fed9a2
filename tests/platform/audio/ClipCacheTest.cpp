/*
 * Checks how synthesized music loops work with the cache files that hold their samples. Tune
 * builds a loop and reads its samples, which is the step that reads or writes a file, and
 * CacheFiles shows what is then on disk. The tests take samples before and after a restart, a
 * cleared cache or a damaged file and expect the same bits. Deferred clips are also checked on
 * their own, with makers that return too few or too many samples.
 */
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

namespace fs = std::filesystem;

// The music loops are kept in the data directory's cache: a later start reads what the first one
// made, sample for sample, and a damaged file is never played.
class ClipCacheTest : public test::EngineTest {
 protected:
  // Reading data() is what makes the samples, so a call also leaves a cache file behind. The
  // vector is returned by value and stays usable after RestartEngine. A null clip is reported with
  // EXPECT, since ASSERT cannot be used in a function that returns a value.
  static std::vector<float> Tune(float bpm = 120) {
    AudioClip* clip = ClipSynth::MusicLoop("tune", {{440, 1}, {0, 0.5f}, {660, 1.5f}}, bpm, 2);
    EXPECT_NE(clip, nullptr);
    return clip ? clip->data() : std::vector<float>{};
  }
  std::vector<fs::path> CacheFiles() const {
    std::vector<fs::path> files;
    // directory_iterator throws on a missing directory, so a cache that was never created has to
    // count as an empty list.
    if (fs::exists(dataDir() / "cache"))
      for (const auto& entry : fs::directory_iterator(dataDir() / "cache")) files.push_back(entry.path());
    return files;
  }
  static bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
    // The size test comes first so that memcmp stays inside both buffers. Comparing bits is
    // stricter than comparing floats: 0.0f and -0.0f would differ here.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
  }
};

TEST_F(ClipCacheTest, ALaterStartReadsTheSamplesTheFirstMadeAndEachTuneHasItsOwnFile) {
  const std::vector<float> made = Tune();
  ASSERT_EQ(CacheFiles().size(), 1u);
  const fs::path file = CacheFiles().front();
  const auto written = fs::last_write_time(file);
  RestartEngine();
  EXPECT_TRUE(SameBits(Tune(), made)) << "read back from the cache";
  EXPECT_EQ(fs::last_write_time(file), written) << "read, not made again";
  fs::remove_all(dataDir() / "cache");
  EXPECT_TRUE(SameBits(Tune(), made)) << "made afresh, the same sound";
  // The cache was emptied above and refilled with the 120 bpm loop, so a second file can only come
  // from the changed tempo.
  const std::vector<float> faster = Tune(150);
  EXPECT_EQ(CacheFiles().size(), 2u);
  EXPECT_FALSE(SameBits(faster, made));
}

// A start makes no music: the samples are made (or read from the cache) when first read, which
// only a sound device does; headless, a clip plays through on its length alone.
TEST_F(ClipCacheTest, ATuneIsMadeWhenFirstReadAndPlaysHeadlessWithoutBeingMade) {
  AudioClip* clip = ClipSynth::MusicLoop("tune", {{440, 1}, {0, 0.5f}, {660, 1.5f}}, 120, 2);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->samples(), 6 * ClipSynth::kSampleRate / 2) << "three beats twice at 120 bpm";
  auto* source = GameObject::Create("Music")->AddComponent<AudioSource>();
  source->SetClip(clip);
  source->loop = true;
  source->Play();
  // The loop lasts 3 s, so 4 s of play ends 1 s into the second pass.
  Seconds(4);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 1.0f, 0.05f) << "looped once on its length";
  EXPECT_TRUE(CacheFiles().empty()) << "nothing made yet";

  const std::vector<float> made = clip->data();
  ASSERT_EQ(made.size(), static_cast<size_t>(clip->samples()));
  EXPECT_GT(*std::max_element(made.begin(), made.end()), 0.1f) << "a sound, not silence";
  EXPECT_EQ(CacheFiles().size(), 1u) << "kept for later starts";
  RestartEngine();
  EXPECT_TRUE(SameBits(Tune(), made));
}

// A maker that gets the length wrong is held to the length the clip promised.
TEST_F(ClipCacheTest, ADeferredClipKeepsTheLengthItPromised) {
  // Three samples are too few for the promised five and are padded with zeros, so index 4 reads 0;
  // eight are cut down to five, so index 4 reads 1.
  for (const size_t made : {size_t{3}, size_t{8}}) {
    SCOPED_TRACE(made);
    AudioClip* clip = AudioClip::CreateDeferred("short", 5, 1, 100, [made] { return std::vector<float>(made, 1.0f); });
    ASSERT_NE(clip, nullptr);
    Log::Clear();
    ASSERT_EQ(clip->data().size(), 5u);
    EXPECT_EQ(clip->Sample(2, 0), 1.0f);
    EXPECT_EQ(clip->Sample(4, 0), made < 5 ? 0.0f : 1.0f);
    EXPECT_TRUE(Log::Contains("made " + std::to_string(made) + " samples for 5"));
  }
  EXPECT_EQ(AudioClip::CreateDeferred("none", 5, 1, 100, nullptr), nullptr);
}

TEST_F(ClipCacheTest, ADamagedFileIsMadeAgainAndReplaced) {
  const std::vector<float> made = Tune();
  const fs::path file = CacheFiles().front();
  std::string good;
  {
    std::ifstream in(file, std::ios::binary);
    good.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Damage {
    const char* what;
    std::string bytes;
  };
  std::string flipped = good;
  // One changed bit leaves the file's length as it was, so the size cannot give this damage away.
  flipped[good.size() / 2] ^= 0x40;
  std::string foreign = good;
  foreign[0] = 'X';
  std::string longer = good + "more";
  const std::vector<Damage> damages = {
      {"empty", ""}, {"torn", good.substr(0, good.size() - 7)}, {"a sample altered", flipped},
      {"another format", foreign}, {"bytes after the samples", longer}, {"header only", good.substr(0, 32)}};
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.what);
    {
      // The inner scope closes the stream, so the bytes are on disk before Tune opens the file.
      // Truncating matters for the shorter cases, which would otherwise keep the old tail.
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << d.bytes;
    }
    Log::Clear();
    EXPECT_TRUE(SameBits(Tune(), made));
    EXPECT_TRUE(Log::Contains("Sound cache file")) << "said so";
    Log::Clear();
    // The second read finds the file written by the first, so the log must now stay quiet.
    EXPECT_TRUE(SameBits(Tune(), made));
    EXPECT_FALSE(Log::Contains("Sound cache file")) << "the file was replaced by a good one";
  }
}

}  // namespace
}  // namespace mtb
