/*
 * Short clips are encoded into the test's data directory and played by a real VideoPlayer, whose
 * clock, frame count, notifications and errors are then checked. One helper writes a clip and
 * returns its path; the other builds a player and routes its three events into counters held by
 * the fixture. Nothing arrives until engine frames run, so a test starts the player, steps frames
 * or seconds, and only then reads the counters.
 */
#include "platform/video/VideoPlayer.h"

#include <fstream>

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/storage/FileIO.h"
#include "platform/video/ClipEncoder.h"
#include "support/EngineTest.h"
#include "support/LoopbackServer.h"
#include "support/WebWait.h"

namespace mtb {
namespace {

class VideoPlayerTest : public test::EngineTest {
 protected:
  std::string Clip(const std::string& name, double seconds, int fps = 25) {
    const auto path = dataDir() / name;
    std::string error;
    // A failed encode marks the test as failed but still returns the path, so the errors that
    // follow may only be its consequences.
    EXPECT_TRUE(ClipEncoder::Write(path, ClipSettings{64, 48, fps, seconds}, &error)) << error;
    return path.string();
  }
  VideoPlayer* Player(const std::string& url) {
    auto* player = GameObject::Create("Video")->AddComponent<VideoPlayer>();
    player->url = url;
    // The 4x4 start differs from the 64x48 clip, so a width of 64 later shows that preparing
    // resized the texture.
    player->targetTexture = Texture2D::Create(4, 4, "frame");
    // The counters belong to the fixture, so a test with several players sees their events added
    // together.
    player->prepareCompleted.Add(this, [this](VideoPlayer*) { ++prepared; });
    player->loopPointReached.Add(this, [this](VideoPlayer*) { ++ended; });
    player->errorReceived.Add(this, [this](VideoPlayer*, const std::string& why) { errors.push_back(why); });
    return player;
  }
  int prepared = 0;
  int ended = 0;
  std::vector<std::string> errors;
};

TEST_F(VideoPlayerTest, PlaysAClipInGameTimeAndRaisesItsNotificationsInTheFrameUpdate) {
  VideoPlayer* player = Player(Clip("clip.mp4", 2.0));
  player->Prepare();
  EXPECT_EQ(prepared, 0);  // never inside the call
  Frames(1);
  ASSERT_EQ(prepared, 1);
  EXPECT_NEAR(player->length(), 2.0, 0.05);
  EXPECT_EQ(player->targetTexture->width(), 64);

  player->Play();
  EXPECT_FALSE(errors.size());
  Seconds(1.0f);
  EXPECT_NEAR(player->time(), 1.0, 0.05);
  EXPECT_NEAR(static_cast<double>(player->framesShown()), 25.0, 2.0);
  EXPECT_EQ(ended, 0);
  // The total is now 2.2 s, past the end of the 2 s clip.
  Seconds(1.2f);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(player->isPlaying());
  EXPECT_NEAR(static_cast<double>(player->framesShown()), 50.0, 1.0);  // the whole clip, each frame once
}

TEST_F(VideoPlayerTest, HalfTheTimeScaleHalvesThePace) {
  VideoPlayer* player = Player(Clip("clip.mp4", 2.0));
  player->Play();
  Time::SetTimeScale(0.5f);
  // Two seconds at scale 0.5 advance the clip by 1.0 s, half its length, so no end may be
  // reported.
  Seconds(2.0f);
  EXPECT_NEAR(player->time(), 1.0, 0.05);
  EXPECT_EQ(ended, 0);
}

TEST_F(VideoPlayerTest, ALoopingClipStartsOverAndReportsEachEnd) {
  VideoPlayer* player = Player(Clip("clip.mp4", 0.4));
  player->isLooping = true;
  player->Play();
  // Ends fall at 0.4, 0.8 and 1.2 s, which makes three, with the fourth pass under way at 1.3 s.
  Seconds(1.3f);
  EXPECT_EQ(ended, 3);
  EXPECT_TRUE(player->isPlaying());
}

TEST_F(VideoPlayerTest, BadClipsReportAnErrorAndNeverPrepare) {
  std::ofstream(dataDir() / "junk.mp4") << "not a video at all";
  const auto truncatedPath = dataDir() / "cut.mp4";
  auto whole = FileIO::Read(Clip("whole.mp4", 1.0));
  ASSERT_TRUE(whole);
  std::ofstream(truncatedPath, std::ios::binary) << whole->substr(0, 200);
  for (const std::string& url : {(dataDir() / "junk.mp4").string(), truncatedPath.string(),
                                (dataDir() / "missing.mp4").string()}) {
    // Cleared for each file, so the count of one below belongs to this URL alone.
    errors.clear();
    VideoPlayer* player = Player(url);
    player->Play();
    Frames(2);
    EXPECT_EQ(errors.size(), 1u) << url;
    EXPECT_FALSE(player->isPrepared());
  }
  EXPECT_EQ(prepared, 0);
}

TEST_F(VideoPlayerTest, AnAddressIsFetchedWholeThroughTheWebLayer) {
  test::LoopbackServer server;
  auto clip = FileIO::Read(Clip("clip.mp4", 1.0));
  ASSERT_TRUE(clip);
  test::LoopbackServer::Answer answer(200, *clip);
  answer.contentType = "video/mp4";
  server.Set("/clip.mp4", answer);
  server.Set("/missing.mp4", test::LoopbackServer::Answer(404, "Not Found"));
  VideoPlayer* player = Player(server.url() + "/clip.mp4");
  player->Prepare();
  // The fetch takes an unknown number of frames, so the test waits for the event instead of
  // stepping a fixed count.
  ASSERT_TRUE(test::RunFramesUntil(engine(), [&] { return prepared == 1; }));
  EXPECT_NEAR(player->length(), 1.0, 0.05);

  VideoPlayer* missing = Player(server.url() + "/missing.mp4");
  missing->Prepare();
  ASSERT_TRUE(test::RunFramesUntil(engine(), [&] { return !errors.empty(); }));
  EXPECT_EQ(errors[0], "HTTP 404");
}

}  // namespace
}  // namespace mtb
