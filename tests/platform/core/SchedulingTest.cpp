/*
 * Checks delayed calls and coroutines against a clock that the tests step by hand. Two small
 * behaviours record what happened: one the game time of its calls, the other log lines that often
 * carry the frame number. A test starts a call or routine, runs a chosen number of frames of fixed
 * length, then compares the record. Because frame length and count are given, the expected frame
 * can be worked out by division.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

// Callbacks are named by member pointer, so a query or a cancel for one method leaves the others
// pending.
class Scheduled : public Behaviour {
 public:
  std::vector<float> fired;  // game time of each call
  int ticks = 0;
  void Fire() { fired.push_back(Time::time()); }
  void Tick() { ++ticks; }
  // Counts before cancelling, so a cancel that works from inside its own call leaves exactly one
  // tick.
  void CancelSelf() {
    ++ticks;
    CancelInvoke(&Scheduled::CancelSelf);
  }
};

using SchedulingTest = test::EngineTest;

TEST_F(SchedulingTest, InvokeFiresOnTheFirstFrameAtOrAfterItsGameTime) {
  auto* s = GameObject::Create("s")->AddComponent<Scheduled>();
  s->Invoke(&Scheduled::Fire, 0.5f);
  EXPECT_TRUE(s->IsInvoking(&Scheduled::Fire));
  EXPECT_FALSE(s->IsInvoking(&Scheduled::Tick));
  // 24 frames of 0.02 s make 0.48 s, just short of the delay; the 25th reaches 0.5 s and must
  // fire.
  Frames(24, 0.02f);
  EXPECT_TRUE(s->fired.empty());
  Frames(1, 0.02f);
  ASSERT_EQ(s->fired.size(), 1u);
  EXPECT_NEAR(s->fired[0], 0.5f, 1e-5);
  EXPECT_FALSE(s->IsInvoking());
}

TEST_F(SchedulingTest, InvokeCountsGameTimeSoTimeScaleStretchesIt) {
  auto* s = GameObject::Create("s")->AddComponent<Scheduled>();
  s->Invoke(&Scheduled::Fire, 1.0f);
  Time::SetTimeScale(0.5f);
  // At half scale 1.9 s of frames is 0.95 s of game time; the next 0.2 s brings it to 1.05 s, past
  // the 1 s delay.
  Seconds(1.9f, 0.02f);
  EXPECT_TRUE(s->fired.empty());
  Seconds(0.2f, 0.02f);
  EXPECT_EQ(s->fired.size(), 1u);
  Time::SetTimeScale(0);
  s->Invoke(&Scheduled::Fire, 0.01f);
  Seconds(5, 0.1f);
  EXPECT_EQ(s->fired.size(), 1u) << "frozen game time never reaches the call";
}

// A level entered after ten seconds of menus runs from a restarted clock as if the game had just
// started: the same step phase, while a call already due keeps its distance.
TEST_F(SchedulingTest, RestartingTheGameClockKeepsTheStepPhaseOfAFreshStartAndPendingCallsDistance) {
  Frames(601, 1.0f / 60.0f);  // 10.0167 s: 0.0167 s past the last step
  auto* s = GameObject::Create("s")->AddComponent<Scheduled>();
  s->Invoke(&Scheduled::Fire, 1.0f);
  Time::RestartAt(0);
  EXPECT_EQ(Time::timeAsDouble(), 0.0);
  // Read after the restart, so the difference counts just the steps of the seven frames that
  // follow.
  const uint64_t steps = Engine::Current().fixedStepCount();
  Frames(7, 1.0f / 60.0f);  // 0.1167 s: five steps from 0; six would be the old clock's phase
  EXPECT_EQ(Engine::Current().fixedStepCount() - steps, 5u);
  // 67 frames since the restart make about 1.117 s. Had the call kept its old due time of about
  // 11.02 s, it would still be waiting.
  Frames(60, 1.0f / 60.0f);
  ASSERT_EQ(s->fired.size(), 1u) << "the call moved with the clock";
  EXPECT_NEAR(s->fired[0], 1.0f, 1.0f / 60.0f);
}

TEST_F(SchedulingTest, InvokeRepeatingCancelAndSelfCancel) {
  auto* s = GameObject::Create("s")->AddComponent<Scheduled>();
  s->InvokeRepeating(&Scheduled::Tick, 1.0f, 1.0f);
  // The calls fall at 1, 2 and 3 s; the extra 0.01 s keeps rounding from losing the third.
  Seconds(3.01f, 0.02f);
  EXPECT_EQ(s->ticks, 3);
  s->CancelInvoke(&Scheduled::Tick);
  Seconds(3, 0.02f);
  EXPECT_EQ(s->ticks, 3);

  s->ticks = 0;
  s->InvokeRepeating(&Scheduled::CancelSelf, 0.1f, 0.1f);
  // One second holds about ten intervals of 0.1 s, so a repeat that outlived its own cancel would
  // show as more ticks.
  Seconds(1, 0.02f);
  EXPECT_EQ(s->ticks, 1);
  EXPECT_FALSE(s->IsInvoking(&Scheduled::CancelSelf));
}

TEST_F(SchedulingTest, DestroyedOwnerDropsItsCalls) {
  auto* s = GameObject::Create("s")->AddComponent<Scheduled>();
  s->Invoke(&Scheduled::Fire, 0.1f);
  Object::Destroy(s->gameObject());
  Seconds(1, 0.02f);  // would crash or fire on a dead object if kept
  SUCCEED();
}

class Routines : public Behaviour {
 public:
  std::vector<std::string> log;
  Routine WaitGame(float s) {
    // Logged before the first wait, which lets a test see that the body began inside
    // StartCoroutine.
    log.push_back("start");
    co_await WaitForSeconds(s);
    log.push_back("game@" + std::to_string(Time::frameCount()));
  }
  Routine WaitReal(float s) {
    co_await WaitForSecondsRealtime(s);
    log.push_back("real@" + std::to_string(Time::frameCount()));
  }
  Routine Frames3() {
    for (int i = 0; i < 3; ++i) {
      co_await NextFrame{};
      log.push_back("frame@" + std::to_string(Time::frameCount()));
    }
  }
  Routine Child() {
    co_await WaitForSeconds(0.1f);
    log.push_back("child done");
  }
  Routine Parent() {
    // Awaiting another routine holds this one until that routine has ended, so the child's line
    // must come first in the log.
    co_await Child();
    log.push_back("parent resumed");
  }
  Routine Forever() {
    for (;;) {
      co_await NextFrame{};
      log.push_back("tick");
    }
  }
  bool flag = false;
  Routine Until() {
    // The predicate reads the flag through this, so the component has to outlive the wait.
    co_await WaitUntil([this] { return flag; });
    log.push_back("flag seen");
  }
};

TEST_F(SchedulingTest, RoutinesRunAtOnceToTheirFirstWaitAndResumeOnTime) {
  auto* r = GameObject::Create("r")->AddComponent<Routines>();
  r->StartCoroutine(r->WaitGame(0.1f));
  EXPECT_EQ(r->log, (std::vector<std::string>{"start"}));
  // Four frames give 0.08 s and the fifth gives 0.1 s, hence the frame number 5.
  Frames(4, 0.02f);
  EXPECT_EQ(r->log.size(), 1u);
  Frames(1, 0.02f);
  EXPECT_EQ(r->log.back(), "game@5");
}

TEST_F(SchedulingTest, RealtimeWaitsIgnoreTheTimeScale) {
  auto* r = GameObject::Create("r")->AddComponent<Routines>();
  Time::SetTimeScale(0);
  // Under a zero scale this wait never ends; started first, it leaves just its "start" line beside
  // the realtime routine's entry.
  r->StartCoroutine(r->WaitGame(0.1f));
  r->StartCoroutine(r->WaitReal(0.1f));
  Frames(10, 0.02f);
  EXPECT_EQ(r->log, (std::vector<std::string>{"start", "real@5"}));
}

TEST_F(SchedulingTest, NextFrameWaitUntilAndNestedRoutines) {
  auto* r = GameObject::Create("r")->AddComponent<Routines>();
  // Moves the frame count to 1 before the start, so the first resume is expected in frame 2, not
  // in the frame of the start.
  Frames(1);
  r->StartCoroutine(r->Frames3());
  Frames(3);
  EXPECT_EQ(r->log, (std::vector<std::string>{"frame@2", "frame@3", "frame@4"}));

  r->log.clear();
  r->StartCoroutine(r->Parent());
  Seconds(0.2f, 0.02f);
  EXPECT_EQ(r->log, (std::vector<std::string>{"child done", "parent resumed"}));

  r->log.clear();
  r->StartCoroutine(r->Until());
  Frames(3);
  EXPECT_TRUE(r->log.empty());
  r->flag = true;
  Frames(1);
  EXPECT_EQ(r->log, (std::vector<std::string>{"flag seen"}));
}

TEST_F(SchedulingTest, DeactivationAndStopAllEndRoutines) {
  auto* r = GameObject::Create("r")->AddComponent<Routines>();
  const Coroutine forever = r->StartCoroutine(r->Forever());
  Frames(2);
  EXPECT_EQ(r->log.size(), 2u);
  EXPECT_TRUE(forever.IsRunning());
  r->gameObject()->SetActive(false);
  // Checked with no frame in between: deactivation ends the routine at once.
  EXPECT_FALSE(forever.IsRunning());
  r->gameObject()->SetActive(true);
  Frames(2);
  EXPECT_EQ(r->log.size(), 2u) << "a stopped routine does not come back with its object";

  r->StartCoroutine(r->Forever());
  // Stopped before its first wait is over, so the log must not grow.
  r->StopAllCoroutines();
  Frames(2);
  EXPECT_EQ(r->log.size(), 2u);

  r->SetEnabled(false);
  const Coroutine stillRuns = r->StartCoroutine(r->Forever());
  Frames(2);
  EXPECT_EQ(r->log.size(), 4u) << "disabling a behaviour does not stop its routines";
  EXPECT_TRUE(stillRuns.IsRunning());
}

TEST_F(SchedulingTest, StartingOnAnInactiveObjectIsRefused) {
  auto* r = GameObject::Create("r")->AddComponent<Routines>();
  r->gameObject()->SetActive(false);
  // A refused start still returns a Coroutine, but an invalid one, and leaves a message in the
  // log.
  const Coroutine c = r->StartCoroutine(r->Forever());
  EXPECT_FALSE(c.IsValid());
  EXPECT_TRUE(Log::Contains("Coroutine couldn't be started"));
}

}  // namespace
}  // namespace mtb
