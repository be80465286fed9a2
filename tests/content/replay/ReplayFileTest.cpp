/*
 * Writes replays and ghost runs to bytes, reads them back, and checks that the content survives
 * and that unusable files are refused, in many cases with a given reason. Sample() is the replay
 * most of the replay tests start from, and WindowSample() adds a list of events to it. Bad files
 * are made in two ways: bytes changed after encoding must be caught as damage, while a bad value
 * set before encoding gets a valid check sum and must be caught by its meaning. Replay inputs have
 * to come back bit for bit, whereas poses in the current ghost format may move by less than a
 * millimetre.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/replay/GhostRun.h"
#include "content/replay/ReplayFile.h"

namespace mtb {
namespace {

// Fifty steps in three runs: 40 untouched samples, one at step 40, and nine more from step 41 to
// 49.
Replay Sample() {
  Replay r;
  r.kind = ReplayKind::Kit;
  r.buildVersion = "1.0.0";
  r.level = "level3";
  r.rider = "Ava";
  r.seed = 0xdeadbeef;
  r.frameSeconds = 1.0f / 30.0f;
  r.timeLimit = 321.5;
  r.opponents = 7;
  r.countdownSeconds = 2.5f;
  r.kitLevel = 3;
  r.kitRider = 2;
  r.recordedAtUnixSeconds = 1798000000;
  // The second content holds a zero byte, so its length is given. Built from the literal alone,
  // the string would end before that byte and be empty.
  r.startFiles = {{"SavedGame.json", "{\"Coins\": 5}"}, {"PlayerPrefs.json", std::string("\0\xff", 2)}};
  HubSample s;
  for (int k = 0; k < 40; ++k) r.Append(s);
  s.Vertical = 0.7f;
  s.Horizontal = -0.0f;  // the sign of a zero is a different input bit pattern: kept
  // The smallest float above zero, which any rounding or flushing to zero on the way would lose.
  s.HorizontalMassShift = std::numeric_limits<float>::denorm_min();
  s.rearBrakeOn = s.reverse = true;
  r.Append(s);
  s.Horizontal = 0.123456789f;
  s.rearBrakeOn = false;
  s.fullRestartBike = s.restartBike = true;
  for (int k = 0; k < 9; ++k) r.Append(s);
  // A hash with all 64 bits set shows whether any of them is cut off in the file.
  r.checks = {{0, 1}, {50, 0xffffffffffffffffull}};
  return r;
}

// Compares bits, as == would take 0.0 and -0.0 for equal.
void ExpectSame(const HubSample& a, const HubSample& b) { EXPECT_TRUE(a.SameBits(b)); }

TEST(ReplayFileTest, EveryFieldAndEveryInputBitSurvivesTheFile) {
  const Replay in = Sample();
  std::string error;
  const auto out = DecodeReplay(EncodeReplay(in), error);
  ASSERT_TRUE(out) << error;
  EXPECT_EQ(out->kind, ReplayKind::Kit);
  EXPECT_EQ(out->buildVersion, in.buildVersion);
  EXPECT_EQ(out->level, in.level);
  EXPECT_EQ(out->rider, in.rider);
  EXPECT_EQ(out->seed, in.seed);
  EXPECT_EQ(out->frameSeconds, in.frameSeconds);
  EXPECT_EQ(out->timeLimit, in.timeLimit);
  EXPECT_EQ(out->opponents, 7);
  EXPECT_EQ(out->countdownSeconds, 2.5f);
  EXPECT_EQ(out->kitLevel, 3);
  EXPECT_EQ(out->kitRider, 2);
  EXPECT_EQ(out->recordedAtUnixSeconds, in.recordedAtUnixSeconds);
  EXPECT_EQ(out->startFiles, in.startFiles);
  ASSERT_EQ(out->runs.size(), 3u);
  EXPECT_EQ(out->StepCount(), 50u);
  // Steps 39, 40 and 41 lie on the edges of the runs and 49 is the last step. Step 500 is past the
  // end, where both replays must still give the same answer.
  for (uint32_t step : {0u, 39u, 40u, 41u, 49u, 500u}) ExpectSame(out->SampleAt(step), in.SampleAt(step));
  EXPECT_TRUE(std::signbit(out->SampleAt(40).Horizontal));
  ASSERT_EQ(out->checks.size(), 2u);
  EXPECT_EQ(out->checks[1].step, 50u);
  EXPECT_EQ(out->checks[1].hash, 0xffffffffffffffffull);
}

TEST(ReplayFileTest, FiveMinutesOfSteeringEveryStepStayUnder100KB) {
  Replay r;
  r.level = "race-long";
  HubSample s;
  // 15000 steps in 100 KB leave under 7 bytes a step, checks included. The three changing floats
  // alone take 12 bytes, so they can't be stored as they are.
  for (uint32_t step = 0; step < 5 * 60 * 50; ++step) {
    s.Vertical = std::min(1.0f, step * 0.02f);  // the pedal ramps up in the first second
    s.VerticalMassShift = s.Vertical;
    s.Horizontal = std::sin(step * 0.01f);      // and the steering never rests
    s.rearBrakeOn = step % 500 < 50;
    r.Append(s);
    // One check a second, 300 in all. The hash is just a number that differs from check to check.
    if (step % 50 == 0) r.checks.push_back({step, step * 7919ull});
  }
  const std::string bytes = EncodeReplay(r);
  EXPECT_LT(bytes.size(), 100u * 1024u);
  std::string error;
  const auto back = DecodeReplay(bytes, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->StepCount(), 15000u);
  ExpectSame(back->SampleAt(12345), r.SampleAt(12345));
}

TEST(ReplayFileTest, DamagedTruncatedAndForeignFilesAreRefusedWithTheReason) {
  const std::string good = EncodeReplay(Sample());
  std::string error;
  // Every truncation, and every single flipped bit of a few bytes across the file.
  for (size_t length = 0; length < good.size(); ++length)
    EXPECT_FALSE(DecodeReplay(good.substr(0, length), error)) << "cut at " << length;
  // Every seventh byte has one bit flipped in a fresh copy, so each case holds a single error.
  for (size_t at = 0; at < good.size(); at += 7) {
    std::string bad = good;
    bad[at] = static_cast<char>(bad[at] ^ 0x10);
    EXPECT_FALSE(DecodeReplay(bad, error)) << "flipped at " << at;
  }
  struct Case {
    std::string bytes;
    const char* reason;
  };
  std::string future = good;
  // Byte 4 is the lowest byte of the format number. The reason must name the format, so this has
  // to be noticed before the file is called damaged.
  future[4] = 9;
  const Case cases[] = {
      {"", "not a replay file"},
      {"{\"bikes\": []}", "not a replay file"},
      {future, "replay format 9 is not supported"},
      {good.substr(0, good.size() - 3), "damaged or truncated"},
  };
  for (const Case& c : cases) {
    // Cleared so that a reason left by the case before can't satisfy the search below.
    error.clear();
    EXPECT_FALSE(DecodeReplay(c.bytes, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(ReplayFileTest, TimesThatWouldRunForEverAreRefusedEvenWithAValidCheckSum) {
  // Member pointers let one loop set either field. A step of 1e-30 s would need 1e30 steps for one
  // second and a frame of 0 s would never get anywhere, while 5 and 0.5 are too long.
  const std::pair<float Replay::*, float> cases[] = {
      {&Replay::frameSeconds, 1e-30f}, {&Replay::frameSeconds, 0}, {&Replay::frameSeconds, 5},
      {&Replay::fixedSeconds, 1e-30f}, {&Replay::fixedSeconds, 0.5f}};
  for (const auto& [field, value] : cases) {
    Replay r = Sample();
    // Set before encoding, so the check sum covers the bad value and only the range check can
    // refuse it.
    r.*field = value;
    std::string error;
    EXPECT_FALSE(DecodeReplay(EncodeReplay(r), error)) << value;
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
  }
}

TEST(ReplayFileTest, AStartFileNamedOutsideItsFolderIsRefusedEvenWithAValidCheckSum) {
  // Not only names that climb out with ".." or start at the root are refused, but also a subfolder
  // and a leading dot.
  for (const char* name : {"../SavedGame.json", "/etc/passwd", ".hidden", "a/b"}) {
    Replay r = Sample();
    r.startFiles = {{name, "x"}};
    std::string error;
    EXPECT_FALSE(DecodeReplay(EncodeReplay(r), error)) << name;
    EXPECT_NE(error.find("not a plain file name"), std::string::npos) << error;
  }
}

// Events stand in frame order and several may share a frame. Their frames are not bound by the 50
// recorded steps: 100000 is accepted here, while the test of bad lists has 4000000000 refused.
Replay WindowSample() {
  Replay r = Sample();
  r.kind = ReplayKind::Window;
  r.events = {{0, ReplayAction::BackKey},  // the back key is read while the briefing shows
              {0, ReplayAction::BriefClosed},
              {130, ReplayAction::CardClosed},
              {130, ReplayAction::CardClosed},  // two in one frame: the next card is shown at once
              {400, ReplayAction::Paused},
              {100000, ReplayAction::Resumed},
              {100007, ReplayAction::BackKey}};
  return r;
}

TEST(ReplayFileTest, AWindowRacesEventsSurviveTheFileAndOtherKindsCarryNone) {
  std::string error;
  const auto window = DecodeReplay(EncodeReplay(WindowSample()), error);
  ASSERT_TRUE(window) << error;
  EXPECT_EQ(window->kind, ReplayKind::Window);
  EXPECT_EQ(window->events, WindowSample().events);
  EXPECT_EQ(window->StepCount(), 50u);
  // The older kinds' layout has no event list: their files stay as they were.
  Replay kit = WindowSample();
  // The events are still in the struct, so the encoder itself has to leave them out for this kind.
  // The bytes must then equal those of a replay that never had any.
  kit.kind = ReplayKind::Kit;
  EXPECT_EQ(EncodeReplay(kit), EncodeReplay(Sample()));
}

TEST(ReplayFileTest, AWindowRacesDamagedOrTruncatedEventListIsRefused) {
  std::string error;
  const std::string good = EncodeReplay(WindowSample());
  for (size_t length = 0; length < good.size(); ++length)
    EXPECT_FALSE(DecodeReplay(good.substr(0, length), error)) << "cut at " << length;
  // Lists that a valid check sum does not make playable.
  struct Case {
    std::vector<ReplayEvent> events;
    const char* reason;
  };
  // Each list breaks one rule. The briefing has to close exactly once, and a pause may not come
  // before that. The back key may, but on its own it doesn't replace the close. The cast makes an
  // action that has no name.
  const Case cases[] = {
      {{}, "no briefing close"},
      {{{5, ReplayAction::Paused}, {9, ReplayAction::BriefClosed}}, "before the briefing's close"},
      {{{5, ReplayAction::BackKey}}, "no briefing close"},
      {{{5, ReplayAction::BriefClosed}, {9, ReplayAction::BriefClosed}}, "closes twice"},
      {{{5, ReplayAction::BriefClosed}, {9, static_cast<ReplayAction>(7)}}, "unknown event 7"},
      {{{5, ReplayAction::BriefClosed}, {4000000000u, ReplayAction::Paused}}, "past the last frame"},
  };
  for (const Case& c : cases) {
    Replay r = WindowSample();
    r.events = c.events;
    error.clear();
    EXPECT_FALSE(DecodeReplay(EncodeReplay(r), error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

// Times are in steps, and a fraction blends the two poses around it: 0.25 between z = 0 and z = 2
// gives 0.5, and halfway through a turn of 90 degrees gives 45. Times before the first pose or
// after the last hold that pose, and a run without poses gives the zero position.
TEST(GhostRunTest, PosesInterpolateBetweenStepsAndHoldAtTheEnds) {
  GhostRun g;
  g.poses = {{Vector3(0, 0, 0), Quaternion::identity}, {Vector3(0, 0, 2), Quaternion::Euler(0, 90, 0)}};
  EXPECT_EQ(g.PoseAt(-3).position, Vector3(0, 0, 0));
  EXPECT_NEAR(g.PoseAt(0.25).position.z, 0.5f, 1e-6f);
  EXPECT_NEAR(g.PoseAt(0.5).rotation.eulerAngles().y, 45.0f, 1e-3f);
  EXPECT_EQ(g.PoseAt(7).position, Vector3(0, 0, 2));
  EXPECT_EQ(GhostRun{}.PoseAt(3).position, Vector3::zero);
}

TEST(GhostRunTest, GapLabelsSaySignAndHundredths) {
  // The sign follows the rounded value: -0.004 rounds to zero and must read "+0.00 s", not "-0.00
  // s". Gaps over a minute stay in seconds.
  const std::pair<double, const char*> cases[] = {
      {1.237, "+1.24 s"}, {-0.5, "-0.50 s"}, {0, "+0.00 s"}, {-0.004, "+0.00 s"}, {-61.2, "-61.20 s"}};
  for (const auto& [seconds, label] : cases) EXPECT_EQ(GapLabel(seconds), label) << seconds;
}

// A bike over a bumpy, winding descent: speeding up, leaning into bends, pitching over bumps.
GhostRun WindingRun(int steps) {
  GhostRun g;
  g.level = "race-short";
  g.rider = "Player";
  g.completionTime = 154;
  g.checkpointSteps = {300, 700};
  // Starts far from the origin, where floats are coarser: near 800 neighbouring values lie about
  // 0.00006 m apart.
  Vector3 at(120.5f, 31.25f, -800);
  float heading = 0;
  for (int k = 0; k < steps; ++k) {
    const float t = k * 0.02f;
    // Starts at 2 m/s and gains 1 m/s each second up to 14 m/s, reached after 12 s or 600 steps. A
    // step then covers 14 * 0.02 = 0.28 m.
    const float speed = std::min(14.0f, 2 + t);  // m/s
    heading += 0.9f * std::sin(t * 0.7f);         // degrees a step
    const Quaternion yaw = Quaternion::Euler(0, heading, 0);
    at += yaw * Vector3(0, 0, speed * 0.02f);
    at.y += 0.01f * std::sin(t * 9);
    // The bike pitches by up to 6 degrees and leans by up to 25 on top of its heading, so all
    // three axes of the rotation change.
    g.poses.push_back({at, yaw * Quaternion::Euler(6 * std::sin(t * 9), 0, 25 * std::sin(t * 0.7f))});
  }
  return g;
}

// How far a point of the bike `reach` metres from its centre ends up from where it was.
float Displacement(const GhostPose& a, const GhostPose& b, float reach) {
  // Turning errors count as distance through the arms: 0.001 radians moves the end of a 1 m arm by
  // about 1 mm. The worst of three arms, one along each axis, is returned.
  float worst = 0;
  for (const Vector3 arm : {Vector3(reach, 0, 0), Vector3(0, reach, 0), Vector3(0, 0, reach)})
    worst = std::max(worst, ((a.position + a.rotation * arm) - (b.position + b.rotation * arm)).magnitude());
  return worst;
}

TEST(GhostRunTest, GhostFilesStayWithinAMillimetreOfThePosesInUnderAThirdOfTheSpace) {
  const GhostRun g = WindingRun(12000);  // four minutes
  const std::string bytes = EncodeGhost(g);
  std::string error;
  const auto back = DecodeGhost(bytes, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->level, g.level);
  EXPECT_EQ(back->rider, g.rider);
  EXPECT_EQ(back->completionTime, 154);
  EXPECT_EQ(back->checkpointSteps, g.checkpointSteps);
  ASSERT_EQ(back->poses.size(), g.poses.size());
  float worst = 0;
  for (size_t k = 0; k < g.poses.size(); ++k) worst = std::max(worst, Displacement(g.poses[k], back->poses[k], 1.0f));
  EXPECT_LT(worst, 0.001f) << "metres";
  // Eight bytes a pose allow 96000 bytes for the 12000 poses, against 336000 as seven plain floats
  // each.
  EXPECT_LT(bytes.size(), g.poses.size() * 8) << "bytes (the first format took 28 a pose)";
}

TEST(GhostRunTest, GhostFilesRefuseDamage) {
  const std::string bytes = EncodeGhost(WindingRun(10));
  std::string error;
  // Nothing at all, a cut inside the header, half the file, and all but the last byte.
  for (size_t length : {size_t{0}, size_t{5}, bytes.size() / 2, bytes.size() - 1})
    EXPECT_FALSE(DecodeGhost(bytes.substr(0, length), error)) << length;
  std::string flipped = bytes;
  flipped[20] = static_cast<char>(flipped[20] ^ 1);
  EXPECT_FALSE(DecodeGhost(flipped, error));
  std::string future = bytes;
  future[4] = 9;
  EXPECT_FALSE(DecodeGhost(future, error));
}

// The first ghost files held every pose as seven floats; players still have them.
TEST(GhostRunTest, GhostFilesOfTheFirstFormatStillReadBitForBit) {
  const GhostRun g = WindingRun(5);
  // The length is given because the text holds zero bytes: four letters, then the format number 1
  // in four bytes, lowest first.
  std::string v1("MTBG\1\0\0\0", 8);
  // Writes the lowest byte first whatever the machine's own order is: 300 becomes 2C 01 00 00.
  auto put = [&v1](uint32_t v) { for (int i = 0; i < 4; ++i) v1.push_back(static_cast<char>(v >> (8 * i))); };
  // A text is its length followed by its characters, with no zero at the end.
  auto text = [&](const std::string& s) { put(static_cast<uint32_t>(s.size())); v1 += s; };
  text(g.level);
  text(g.rider);
  put(154);
  put(std::bit_cast<uint32_t>(0.02f));
  // The number of checkpoints comes before their steps, just as the number of poses comes before
  // the poses.
  put(2), put(300), put(700);
  put(5);
  for (const GhostPose& p : g.poses)
    for (float f : {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w})
      put(std::bit_cast<uint32_t>(f));
  uint64_t h = 1469598103934665603ull;
  // The sum runs over every byte written so far, so it has to come last. The bytes are read as
  // unsigned because a plain char may be signed, and 0xFF would then flip all the upper bits of
  // the sum as well.
  for (unsigned char c : v1) h = (h ^ c) * 1099511628211ull;
  // The low half goes first, so the eight bytes as a whole run from lowest to highest.
  put(static_cast<uint32_t>(h)), put(static_cast<uint32_t>(h >> 32));
  std::string error;
  const auto back = DecodeGhost(v1, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->checkpointSteps, g.checkpointSteps);
  ASSERT_EQ(back->poses.size(), 5u);
  // The last pose is the one to look at, since a field of the wrong size anywhere before it would
  // shift its bytes.
  EXPECT_EQ(std::bit_cast<uint32_t>(back->poses[4].position.z), std::bit_cast<uint32_t>(g.poses[4].position.z));
  EXPECT_EQ(std::bit_cast<uint32_t>(back->poses[4].rotation.y), std::bit_cast<uint32_t>(g.poses[4].rotation.y));
}

}  // namespace
}  // namespace mtb
