/*
 * Records whole races, then runs them again and checks that the second run ends exactly like the
 * first, with or without a ghost bike in it. Every test starts from Record(), which runs a race
 * and keeps its inputs, pose checks, ghost and release step as plain values that outlive the
 * engine. Before another race the engine is restarted and the content registered again, so that
 * nothing left over from the first run reaches the second. A tape or ghost joins a race in the
 * onBuilt callback, once the bikes exist and before the first frame.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "bike/bicycle_code.h"
#include "content/RegisterContent.h"
#include "content/race/RaceRun.h"
#include "content/race/RaceScene.h"
#include "content/replay/GhostBike.h"
#include "content/replay/RaceTape.h"
#include "content/replay/ReplayPlayback.h"
#include "content/replay/ReplayRun.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// Watches the ghost after it has moved in every frame of the race: how far it is from the
// player's bike.
class GhostWatch final : public Behaviour {
 public:
  Ref<GhostBike> ghost;
  Ref<Rigidbody> player;
  Ref<RaceTape> tape;  // says when the race was released
  float worstMetres = 0;
  int frames = 0;
  // A set keeps each text once, so a label that never changes leaves a single entry however long
  // the race is.
  std::set<std::string> labels;  // what the HUD's gap label showed
  void LateUpdate() override {
    // Labels are gathered before the release test below, so one shown during the countdown is
    // caught too.
    if (ghost && ghost->gapLabel()) {
      const std::string& shown = ghost->gapLabel()->text();
      if (!shown.empty()) labels.insert(shown);
    }
    // The distance counts only from the release on. The test is for a start step being present,
    // not for its value, so a release at step 0 would count as well.
    if (!ghost || !player || !tape || !tape->raceStartStep()) return;
    worstMetres = std::max(worstMetres, Vector3::Distance(ghost->transform()->position(), player->position()));
    ++frames;
  }
};

// What is kept of a recorded race. If the race failed it stays empty: no bikes, no ghost and no
// start step.
struct Recorded {
  RaceResult result;
  Replay replay;
  std::optional<GhostRun> ghost;
  std::optional<uint32_t> raceStartStep;
};

class RaceTapeTest : public test::EngineTest {
 protected:
  static RaceRequest Request(float effort = 1) {
    RaceRequest request;
    request.level = "race-short";
    request.effort = effort;
    request.frameSeconds = 1.0f / 50.0f;  // one physics step a frame: the ghost sits on its poses
    return request;
  }

  Recorded Record(float effort = 1) {
    RegisterAllContent();
    RaceRequest request = Request(effort);
    Ref<RaceTape> tape;
    // The tape can only be made once the race is built, so the callback hands it out through a
    // captured reference.
    request.onBuilt = [&](BuiltRace& race) { tape = RaceTape::Record(race); };
    std::string error;
    auto result = RunRace(request, error);
    // ASSERT_TRUE needs a function that returns void, so the failure is noted here and the next
    // check leaves with an empty result.
    EXPECT_TRUE(result && tape) << error;
    Recorded out;
    if (!result || !tape) return out;
    out.result = *result;
    // The header comes from the request, so that RequestOf() can later rebuild the same race. The
    // inputs and pose checks come from the tape.
    out.replay = ReplayHeader(request, 0);
    out.replay.runs = tape->replay.runs;
    out.replay.checks = tape->replay.checks;
    out.ghost = tape->MakeGhost("race-short");
    out.raceStartStep = tape->raceStartStep();
    return out;
  }

  // The replay in a fresh engine with the same seed, as `mtb replay` runs it.
  ReplayOutcome Replayed(const Replay& replay) {
    RestartEngine();
    RegisterAllContent();
    std::string error;
    auto outcome = RunReplay(replay, error);
    EXPECT_TRUE(outcome) << error;
    return outcome ? *outcome : ReplayOutcome{};
  }

  // Compares without any tolerance, as the same seed and inputs must give the same numbers. Bikes
  // are matched by position in the list, so their order has to agree too. The size check comes
  // first to keep the indexing in range, and it leaves only this helper, not the calling test.
  static void ExpectSameRace(const RaceResult& a, const RaceResult& b) {
    ASSERT_EQ(a.bikes.size(), b.bikes.size());
    for (size_t k = 0; k < a.bikes.size(); ++k) {
      EXPECT_EQ(a.bikes[k].name, b.bikes[k].name);
      EXPECT_EQ(a.bikes[k].completionTime, b.bikes[k].completionTime) << a.bikes[k].name;
      EXPECT_EQ(a.bikes[k].distance, b.bikes[k].distance) << a.bikes[k].name;
      EXPECT_EQ(a.bikes[k].pos, b.bikes[k].pos) << a.bikes[k].name;
    }
    EXPECT_EQ(a.clock, b.clock);
    EXPECT_EQ(a.coinGain, b.coinGain);
    EXPECT_EQ(a.gameSeconds, b.gameSeconds);
  }
};

// The expected number of checks is the step count divided by kStepsPerCheck, rounded up because
// step 0 has a check too. At 50 steps a check, 101 steps give (101 + 49) / 50 = 3 checks, at 0, 50
// and 100.
TEST_F(RaceTapeTest, AReplayedRaceEndsTheSameWithEveryPoseCheckEqual) {
  const Recorded rec = Record();
  ASSERT_TRUE(rec.result.bikes.front().finished);
  // A check every second of the race, and inputs that changed during it.
  EXPECT_EQ(rec.replay.checks.size(), (rec.replay.StepCount() + RaceTape::kStepsPerCheck - 1) / RaceTape::kStepsPerCheck);
  // Equal samples in a row share one run, so the number of runs tells how often the inputs
  // changed.
  EXPECT_GT(rec.replay.runs.size(), 10u);

  const ReplayOutcome again = Replayed(rec.replay);
  // The message is put together only when the check fails, so the mismatch is read only when there
  // is one.
  EXPECT_FALSE(again.mismatch) << "step " << again.mismatch->step;
  // Without this a replay that stopped early, before any check could differ, would pass the line
  // above.
  EXPECT_EQ(again.steps, rec.replay.StepCount());
  ExpectSameRace(again.result, rec.result);
}

TEST_F(RaceTapeTest, RecordingLeavesTheRaceAsItWouldHaveBeen) {
  const Recorded rec = Record();
  RestartEngine();
  RegisterAllContent();
  std::string error;
  const auto plain = RunRace(Request(), error);
  ASSERT_TRUE(plain) << error;
  ExpectSameRace(*plain, rec.result);
}

TEST_F(RaceTapeTest, ATamperedStepIsFoundAtTheFirstPoseCheckAfterIt) {
  const Recorded rec = Record();
  // The player lets go of the pedal and brakes for a fifth of a second in the tenth second.
  constexpr uint32_t kTampered = 503;
  // The checks of the untouched race stay in the copy as the expected hashes. Only the runs are
  // rebuilt, sample by sample, through Append().
  Replay tampered = rec.replay;
  tampered.runs.clear();
  for (uint32_t step = 0; step < rec.replay.StepCount(); ++step) {
    HubSample s = rec.replay.SampleAt(step);
    // Ten steps, 503 to 512, which is 0.2 s at 50 steps a second.
    if (step >= kTampered && step < kTampered + 10) {
      s.Vertical = 0;
      s.rearBrakeOn = true;
    }
    tampered.Append(s);
  }
  const ReplayOutcome again = Replayed(tampered);
  ASSERT_TRUE(again.mismatch);
  // The check at step 500 comes before the change and still agrees. The next one is at 550, 47
  // steps after the first altered input.
  EXPECT_EQ(again.mismatch->step, 550u);
  EXPECT_NE(again.mismatch->actual, again.mismatch->expected);
}

TEST_F(RaceTapeTest, TheGhostRidesThePlayersPosesWithoutTouchingTheRace) {
  const Recorded rec = Record();
  ASSERT_TRUE(rec.ghost);
  ASSERT_TRUE(rec.raceStartStep);
  EXPECT_GT(*rec.raceStartStep, 0u) << "the countdown holds the race";
  // The ghost has one pose for each step from the release on and none for the countdown: 900 steps
  // released at step 150 would leave 750 poses.
  EXPECT_EQ(rec.ghost->poses.size(), rec.replay.StepCount() - *rec.raceStartStep);
  EXPECT_EQ(rec.ghost->completionTime, rec.result.bikes.front().completionTime);
  ASSERT_EQ(rec.ghost->checkpointSteps.size(), static_cast<size_t>(rec.result.checkpointsTotal));

  // The same inputs again with the ghost in the race: it sits on the player's bike all the way,
  // and the race is bit for bit the recorded one, so nothing ever touched the ghost.
  RestartEngine();
  RegisterAllContent();
  RaceRequest request = RequestOf(rec.replay);
  // The inputs have to come from the tape, so the autopilot must not ride as well.
  request.autopilot = false;
  Ref<RaceTape> tape;
  Ref<GhostBike> ghost;
  Ref<GhostWatch> watch;
  request.onBuilt = [&](BuiltRace& race) {
    tape = RaceTape::Play(race, rec.replay);
    ghost = GhostBike::Attach(race, *rec.ghost);
    ASSERT_TRUE(ghost);
    // The watch sits on an object of its own, which leaves the ghost's components as Attach() made
    // them for the checks below.
    auto* w = GameObject::Create("Watch")->AddComponent<GhostWatch>();
    w->ghost = ghost;
    w->player = race.player.body;
    w->tape = tape;
    watch = w;
  };
  std::string error;
  const auto result = RunRace(request, error);
  ASSERT_TRUE(result) << error;
  EXPECT_FALSE(tape->mismatch());
  ExpectSameRace(*result, rec.result);
  // A watch that never ran would report a worst distance of 0 and pass the next check. 1000 frames
  // are 20 s of racing.
  EXPECT_GT(watch->frames, 1000);
  EXPECT_LT(watch->worstMetres, 1e-4f);
  EXPECT_TRUE(ghost->gameObject()->GetComponentsInChildren<Collider>(true).empty());
  EXPECT_FALSE(ghost->gameObject()->GetComponent<Rigidbody>());
  // Level with itself at every checkpoint, and the HUD says so.
  ASSERT_EQ(ghost->gaps().size(), rec.ghost->checkpointSteps.size());
  for (const GhostGap& gap : ghost->gaps()) EXPECT_EQ(gap.seconds, 0.0) << gap.checkpoint;
  ASSERT_TRUE(ghost->gapLabel());
  EXPECT_EQ(watch->labels, std::set<std::string>{"+0.00 s"});
  EXPECT_EQ(ghost->gapLabel()->color(), GhostBike::kAheadColour) << "level counts as ahead";
}

TEST_F(RaceTapeTest, AgainstASlowerGhostTheGapsAreTheTimesGainedAndTheSettingHidesIt) {
  const Recorded slow = Record(0.85f);
  ASSERT_TRUE(slow.ghost);
  RestartEngine();
  RegisterAllContent();
  RaceRequest request = Request();
  Ref<GhostBike> ghost;
  Ref<RaceTape> tape;
  request.onBuilt = [&](BuiltRace& race) {
    tape = RaceTape::Record(race);
    ghost = GhostBike::Attach(race, *slow.ghost);
  };
  std::string error;
  ASSERT_TRUE(RunRace(request, error)) << error;
  ASSERT_TRUE(ghost && tape);
  ASSERT_EQ(ghost->gaps().size(), slow.ghost->checkpointSteps.size());
  for (size_t k = 0; k < ghost->gaps().size(); ++k) {
    // The ghost's steps already count from the release, so only the player's need the start step
    // taken off. A player at step 700, released at 150, against a ghost at 600 gives (700 - 150 -
    // 600) * 0.02 = -1 s, and negative means ahead. The cast comes first because the start step is
    // unsigned and a negative difference would wrap round.
    const double expected = (static_cast<double>(tape->checkpointSteps()[k]) - *tape->raceStartStep() -
                             slow.ghost->checkpointSteps[k]) * slow.ghost->fixedSeconds;
    EXPECT_DOUBLE_EQ(ghost->gaps()[k].seconds, expected);
  }
  EXPECT_LT(ghost->gaps().back().seconds, 0) << "the full pedal finishes ahead of the 85 % one";
  // The label said the last gap, green, and went blank a few seconds later as the rivals rode on.
  EXPECT_EQ(ghost->gapLabel()->color(), GhostBike::kAheadColour);
  EXPECT_EQ(ghost->gapLabel()->text(), "") << "the rivals finish more than 4 s after the player";

  // Switched off before the restart, so this also shows that the setting carries over into the new
  // engine.
  GhostBike::SetEnabled(false);
  RestartEngine();
  RegisterAllContent();
  // Starts as true so that the check below fails if the callback is never called.
  bool attached = true;
  request.onBuilt = [&](BuiltRace& race) { attached = GhostBike::Attach(race, *slow.ghost) != nullptr; };
  // Attach() has answered by the time the race is built, so one second of racing is enough.
  request.timeLimit = 1;
  ASSERT_TRUE(RunRace(request, error)) << error;
  EXPECT_FALSE(attached);
  EXPECT_FALSE(GameObject::Find("Ghost"));
}

TEST_F(RaceTapeTest, TheGhostWaitsOnTheStartLineUntilTheRaceIsReleased) {
  const Recorded rec = Record();
  ASSERT_TRUE(rec.ghost);
  RestartEngine();
  RegisterAllContent();
  RaceRequest request = Request();
  request.countdownSeconds = 8;  // far longer than the recorded race waited
  Ref<GhostBike> ghost;
  Ref<RaceTape> tape;
  std::vector<float> heldMetres;
  request.onBuilt = [&](BuiltRace& race) {
    tape = RaceTape::Record(race);
    ghost = GhostBike::Attach(race, *rec.ghost);
  };
  std::string error;
  // The frames are run by hand here instead of by RunRace(), to look at the ghost after each one.
  auto race = StartRace(request, error);
  ASSERT_TRUE(race && ghost) << error;
  const double start = Time::timeAsDouble();
  while (!RaceOver(*race, request, start)) {
    engine().Frame(request.frameSeconds);
    if (!tape->raceStartStep())
      heldMetres.push_back(Vector3::Distance(ghost->transform()->position(), rec.ghost->poses.front().position));
  }
  // Eight seconds at 50 frames a second are about 400 frames. The floor also makes sure that
  // max_element below has something to point at.
  ASSERT_GT(heldMetres.size(), 300u);
  EXPECT_EQ(*std::max_element(heldMetres.begin(), heldMetres.end()), 0.0f);
  // Released together, the same rider on the same course: level at every checkpoint, give or take
  // what the longer wait changed among the rivals.
  ASSERT_EQ(ghost->gaps().size(), rec.ghost->checkpointSteps.size());
  for (const GhostGap& gap : ghost->gaps()) EXPECT_NEAR(gap.seconds, 0.0, 0.3) << gap.checkpoint;
}

TEST_F(RaceTapeTest, WatchedPausedSlowedAndSpedUpAReplayIsStillTheRecordedRace) {
  const Recorded rec = Record();
  RestartEngine();
  RegisterAllContent();
  std::string error;
  auto playback = ReplayPlayback::Start(rec.replay, error);
  ASSERT_TRUE(playback) << error;
  const float frame = rec.replay.frameSeconds;
  // The viewer's frames are a sixtieth of a second whatever the race's are.
  constexpr double kView = 1.0 / 60;
  ASSERT_NE(playback->stateLabel(), nullptr) << "the HUD says how the replay runs";
  EXPECT_EQ(playback->stateLabel()->text(), "1x");
  playback->SetSpeed(4);
  EXPECT_EQ(playback->stateLabel()->text(), "4x");
  int ran = 0;
  for (int k = 0; k < 300; ++k) ran += playback->Advance(kView);

  // 300 views of 1/60 s are 5 s of watching, or 20 s of race at 4x, which makes 1000 race frames
  // of 0.02 s. The count may be one off, as the time watched need not end on a whole race frame.
  EXPECT_NEAR(ran, 300 * kView * 4 / frame, 1);
  playback->SetPaused(true);
  EXPECT_EQ(playback->stateLabel()->text(), "Paused");
  EXPECT_EQ(playback->Advance(10), 0);
  EXPECT_TRUE(playback->StepFrame()) << "a paused replay can still be stepped";
  playback->SetPaused(false);
  // Speeds are held between 0.25 and 4: 0.1 becomes 0.25, 100 becomes 4, and 0.5 and 3 stay as
  // asked.
  for (float asked : {0.1f, 0.5f, 3.0f, 100.0f}) {
    playback->SetSpeed(asked);
    EXPECT_EQ(playback->speed(), std::clamp(asked, 0.25f, 4.0f));
  }
  playback->SetSpeed(1);
  playback->Slower();
  playback->Slower();
  playback->Slower();
  EXPECT_EQ(playback->speed(), 0.25f);
  EXPECT_EQ(playback->stateLabel()->text(), "0.25x");
  ran = 0;
  for (int k = 0; k < 300; ++k) {
    const int now = playback->Advance(kView);
    // At quarter speed most views are too short to bring up a race frame: 300 of them make about
    // 62. Advance() then returns 0 and the viewer idles instead.
    if (now == 0) playback->Idle();
    ran += now;
  }
  EXPECT_NEAR(ran, 300 * kView * 0.25 / frame, 1);
  playback->SetPaused(true);
  // Idling must not move the race on. If it did, the step count at the end would no longer match
  // the recording.
  for (int k = 0; k < 100; ++k) playback->Idle();
  playback->SetPaused(false);
  playback->Faster();
  EXPECT_EQ(playback->stateLabel()->text(), "0.5x") << "unpaused, the speed shows again";
  while (!playback->over()) playback->Advance(kView);
  EXPECT_EQ(playback->Advance(kView), 0);
  EXPECT_FALSE(playback->tape()->mismatch());
  // Neither the single step, the pauses nor the changes of speed may add or drop a step.
  EXPECT_EQ(playback->tape()->steps(), rec.replay.StepCount());
  ExpectSameRace(playback->Result(), rec.result);
}

}  // namespace
}  // namespace mtb
