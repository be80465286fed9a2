/*
 * Builds small animator controllers in code and steps them by frames of known length, so that
 * states, normalised times and curve values can be worked out by hand. Parameters open
 * transitions, transitions change states, and the states' clips write their curves to bound floats
 * and send events and end notices to handlers, which may set parameters in turn. The fixture's
 * alpha receives the bound curve, so animators made in the same test share it. Later tests cover
 * layers, waiting states, disabling and the inverse kinematics pass, which also depends on a
 * renderer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Visibility.h"
#include "support/EngineTest.h"

namespace mtb {
namespace {

class AnimatorTest : public test::EngineTest {
 protected:
  // An overlay fader: Idle → "FadeOut" (alpha 0 → 1 over 0.5 s, event at the end) → "FadeIn"
  // (alpha 1 → 0 over 0.5 s) → Idle by exit time.
  AnimatorController* Fader() {
    AnimatorController* controller = AnimatorController::Create("Fader");
    controller->AddTrigger("FadeOut");
    controller->AddTrigger("FadeIn");
    AnimationClip* out = AnimationClip::Create("Out", 0.5f);
    out->SetCurve("alpha", AnimationCurve::Linear(0, 0, 0.5f, 1));
    // The event lies exactly on the clip's end, so the frame that reaches 0.5 s has to deliver it
    // before the state is left.
    out->AddEvent(0.5f, "OnFadeCompleted");
    AnimationClip* in = AnimationClip::Create("In", 0.5f);
    in->SetCurve("alpha", AnimationCurve::Linear(0, 1, 0.5f, 0));
    AnimatorState* idle = controller->AddState("Idle");
    AnimatorState* fadeOut = controller->AddState("FadeOut", out);
    AnimatorState* fadeIn = controller->AddState("FadeIn", in);
    idle->AddTransition(fadeOut).When(AnimatorConditionMode::If, "FadeOut");
    fadeOut->AddTransition(fadeIn).When(AnimatorConditionMode::If, "FadeIn");
    AnimatorStateTransition& back = fadeIn->AddTransition(idle);
    // This transition has no condition; reaching the end of the clip is what leads back to Idle.
    back.hasExitTime = true;
    return controller;
  }

  // Puts an animator on a new object and sends its "alpha" curve to the fixture's field. Ids and
  // triggers can be used as soon as it returns, since the controller is already set.
  Animator* MakeAnimator(AnimatorController* controller) {
    auto* animator = GameObject::Create("Overlay")->AddComponent<Animator>();
    animator->SetController(controller);
    animator->BindFloat("alpha", [this](float a) { alpha = a; });
    return animator;
  }

  // Starts outside the 0 to 1 that the curves produce, so a binding that was never written shows
  // up.
  float alpha = -1;
};

TEST_F(AnimatorTest, TriggersRunTimedStatesThatCallBackAtTheirEnd) {
  Animator* animator = MakeAnimator(Fader());
  int completed = 0;
  // The handler sets a trigger while the animator is still delivering the event; that trigger must
  // survive until the next frame.
  animator->AddEventHandler("OnFadeCompleted", [&] {
    ++completed;
    animator->SetTrigger("FadeIn");
  });
  std::vector<std::string> ended;
  animator->onStateEnd().Add(this, [&](int, const std::string& state) { ended.push_back(state); });

  Frames(5, 0.1f);
  EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Idle");
  animator->SetTrigger("FadeOut");
  Frames(3, 0.1f);  // the trigger is taken in the frame it was set
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("FadeOut"));
  // Three frames of 0.1 s are 0.3 s of a 0.5 s clip, so 0.6, and the linear curve gives alpha the
  // same value. Taking the trigger one frame late would give 0.4.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.6f, 1e-4f);
  EXPECT_NEAR(alpha, 0.6f, 1e-4f);
  EXPECT_EQ(completed, 0);
  // The fifth frame reaches 0.5 s: the event fires and the state reports its end in that same
  // frame, each once.
  Frames(2, 0.1f);
  EXPECT_EQ(completed, 1);
  EXPECT_NEAR(alpha, 1.0f, 1e-4f);
  EXPECT_EQ(ended, std::vector<std::string>{"FadeOut"});
  Frames(1, 0.1f);  // FadeIn set in the callback takes over on the next frame
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("FadeIn"));
  // FadeIn already advances in the frame it is entered: 0.1 of 0.5 s is 0.2, and the falling curve
  // gives 1 - 0.2 = 0.8.
  EXPECT_NEAR(alpha, 0.8f, 1e-4f);
  // Only 0.4 s of FadeIn remain, so six frames carry it past its end and into Idle, where alpha
  // keeps the curve's last value.
  Frames(6, 0.1f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_NEAR(alpha, 0.0f, 1e-4f);
  EXPECT_EQ(completed, 1);
}

TEST_F(AnimatorTest, ATriggerStaysSetUntilATransitionTakesItOrItIsReset) {
  AnimatorController* controller = Fader();
  Animator* animator = MakeAnimator(controller);
  animator->SetTrigger("FadeIn");  // nothing leads out of Idle with it
  Frames(3, 0.1f);
  animator->SetTrigger("FadeOut");
  Frames(6, 0.1f);  // FadeOut ends, and the old FadeIn trigger moves on at once
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("FadeIn"));

  Animator* other = MakeAnimator(controller);
  other->SetTrigger("FadeOut");
  // Set and reset with no frame between, so no update ever sees the trigger.
  other->ResetTrigger("FadeOut");
  Frames(2, 0.1f);
  EXPECT_TRUE(other->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, SpeedAndUpdateModeDecideTheClock) {
  struct Case {
    AnimatorUpdateMode mode;
    float speed;
    float timeScale;
    float expectedNormalized;  // after 10 frames of 0.02 s
  };
  // Ten frames of 0.02 s are 0.2 s, which is 0.4 of the 0.5 s clip. Speed 0.5 halves that to 0.2
  // and speed 2 doubles it to 0.8, while a time scale of 0 stops the Normal clock but not the
  // unscaled one.
  for (const Case& c :
       {Case{AnimatorUpdateMode::Normal, 1, 1, 0.4f}, Case{AnimatorUpdateMode::Normal, 0.5f, 1, 0.2f},
        Case{AnimatorUpdateMode::Normal, 1, 0, 0.0f}, Case{AnimatorUpdateMode::UnscaledTime, 1, 0, 0.4f},
        Case{AnimatorUpdateMode::AnimatePhysics, 2, 1, 0.8f}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // A fresh engine for each case, so that the time scale and the animators of the previous one
    // do not carry over.
    RestartEngine();
    Animator* animator = MakeAnimator(Fader());
    animator->updateMode = c.mode;
    animator->SetSpeed(c.speed);
    Time::SetTimeScale(c.timeScale);
    // Play enters the state directly, so the expected times need not allow for a trigger or a
    // transition.
    animator->Play("FadeOut");
    Frames(10, 0.02f);
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, c.expectedNormalized, 1e-3f);
  }
}

TEST_F(AnimatorTest, ConditionsOnBoolsAndFloatsAndBlendedTransitions) {
  AnimatorController* controller = AnimatorController::Create("Rider");
  controller->AddBool("crashed");
  controller->AddFloat("speed");
  AnimatorState* ride = controller->AddTimedState("Ride", 1.0f);
  AnimatorState* fall = controller->AddTimedState("Fall", 1.0f);
  AnimatorState* sprint = controller->AddTimedState("Sprint", 1.0f);
  ride->AddTransition(fall).When(AnimatorConditionMode::If, "crashed");
  AnimatorStateTransition& faster = ride->AddTransition(sprint).When(AnimatorConditionMode::Greater, "speed", 5);
  // The blend lasts 0.25 s: after one frame of 0.1 s it is still running, and two frames later, at
  // 0.3 s, it is over.
  faster.duration = 0.25f;
  Animator* animator = MakeAnimator(controller);

  // Greater is strict: a speed equal to the threshold of 5 leaves the rider in Ride, and 6 starts
  // the transition.
  animator->SetFloat("speed", 5);
  Frames(1, 0.1f);
  EXPECT_FALSE(animator->IsInTransition(0));
  animator->SetFloat("speed", 6);
  Frames(1, 0.1f);
  EXPECT_TRUE(animator->IsInTransition(0));
  EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).name, "Sprint");
  Frames(2, 0.1f);
  EXPECT_FALSE(animator->IsInTransition(0));
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Sprint"));
  // Sprint's time counts from the start of the blend, not from its end: three frames of 0.1 s in a
  // state of 1 s make 0.3.
  EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f, 1e-4f);

  animator->Play("Ride");
  // Speed is still 6, so both ways out of Ride are open. Fall is expected because its transition
  // was added first, and it is current after one frame as no blend was set for it.
  animator->SetBool("crashed", true);
  Frames(1, 0.1f);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Fall"));
}

TEST_F(AnimatorTest, LayerWeightsAreClampedAndBlendTheirCurvesOverTheBase) {
  AnimatorController* controller = AnimatorController::Create("Layers");
  AnimationClip* base = AnimationClip::Create("Base", 1.0f, true);
  // The base curve stays at 0 and the upper one at 1, so the blended alpha equals the upper
  // layer's weight: 0 * 0.6 + 1 * 0.4 = 0.4.
  base->SetCurve("alpha", AnimationCurve::Constant(0, 1, 0.0f));
  AnimationClip* over = AnimationClip::Create("Over", 1.0f, true);
  over->SetCurve("alpha", AnimationCurve::Constant(0, 1, 1.0f));
  controller->AddState("Base", base);
  // The base is layer 0 and these become 1 to 3, which makes four. They start with weight 0 and
  // have no effect until a weight is set.
  for (int i = 1; i <= 3; ++i) controller->AddLayer("Layer " + std::to_string(i));
  controller->AddState("Over", over, 3);
  Animator* animator = MakeAnimator(controller);

  EXPECT_EQ(animator->layerCount(), 4);
  EXPECT_EQ(animator->GetLayerWeight(3), 0.0f);
  animator->SetLayerWeight(3, 0.4f);
  // Clamped to 1. Layer 2 has no state, so even at full weight it must not disturb the alpha
  // expected below.
  animator->SetLayerWeight(2, 7.0f);
  animator->SetLayerWeight(0, 0.0f);  // the base layer always weighs 1
  EXPECT_EQ(animator->GetLayerWeight(2), 1.0f);
  EXPECT_EQ(animator->GetLayerWeight(0), 1.0f);
  Frames(1);
  EXPECT_NEAR(alpha, 0.4f, 1e-5f);

  // No such layer exists: the call is logged, and reading the weight back gives 0 rather than the
  // value passed.
  animator->SetLayerWeight(9, 1.0f);
  EXPECT_EQ(animator->GetLayerWeight(9), 0.0f);
  EXPECT_TRUE(Log::Contains("has no layer '9'"));
}

TEST_F(AnimatorTest, LoopingClipsRepeatTheirEventsAndNeverEnd) {
  AnimatorController* controller = AnimatorController::Create("Pedal");
  AnimationClip* crank = AnimationClip::Create("Crank", 0.25f, true);
  // An event at time 0 fires on entry and again at each wrap of the 0.25 s loop: 1 + 4 = 5 in the
  // 1.02 s run below. Those four wraps must not count as ends.
  crank->AddEvent(0.0f, "Stroke");
  controller->AddState("Pedalling", crank);
  Animator* animator = MakeAnimator(controller);
  int strokes = 0, ends = 0;
  animator->AddEventHandler("Stroke", [&] { ++strokes; });
  animator->onStateEnd().Add(this, [&](int, const std::string&) { ++ends; });
  Frames(51, 0.02f);  // just over a second: passes 0, 0.25, 0.5, 0.75 and 1.0
  EXPECT_EQ(strokes, 5);
  EXPECT_EQ(ends, 0);
}

TEST_F(AnimatorTest, UnknownParametersAreLoggedOnceAndIgnored) {
  Animator* animator = MakeAnimator(Fader());
  // Three calls but one message: a setter called every frame with a wrong name must not flood the
  // log.
  for (int i = 0; i < 3; ++i) animator->SetFloat("lean", 0.5f);
  EXPECT_EQ(animator->GetFloat("lean"), 0.0f);
  EXPECT_EQ(Log::CountContaining("has no parameter 'lean'"), 1u);
  // The name exists but has another type, which is reported with a message of its own.
  animator->SetFloat("FadeOut", 1.0f);  // a trigger, not a float
  EXPECT_TRUE(Log::Contains("is not a float parameter: 'FadeOut'"));
  EXPECT_FALSE(animator->HasParameter("lean"));
}

// Parameters set by id drive transitions as by name; ids stay good across animators of the same
// controller; an unknown id or one of another type is logged once and changes nothing.
TEST_F(AnimatorTest, ParametersByIdDriveTransitionsAndBadIdsAreIgnored) {
  AnimatorController* controller = Fader();
  controller->AddFloat("speed", 0.0f);
  AnimatorState* fast = controller->AddState("Fast");
  // The default state is Idle. The way out is added before the animators are made, and needs a
  // speed above 2, so 1 stays and 3 leaves.
  controller->layer(0).defaultState->AddTransition(fast).When(AnimatorConditionMode::Greater, "speed", 2.0f);
  Animator* first = MakeAnimator(controller);
  Animator* second = MakeAnimator(controller);
  const int speed = first->ParameterId("speed"), fadeOut = first->ParameterId("FadeOut");
  ASSERT_GE(speed, 0);
  EXPECT_EQ(second->ParameterId("speed"), speed);

  first->SetFloat(speed, 1.0f);
  Frames(2, 0.1f);
  EXPECT_EQ(first->GetCurrentAnimatorStateInfo(0).name, "Idle");
  first->SetFloat(speed, 3.0f);
  // The id was asked from the first animator and is used on the second, which works because both
  // run the same controller.
  second->SetTrigger(fadeOut);
  Frames(2, 0.1f);
  EXPECT_EQ(first->GetFloat(speed), 3.0f);
  EXPECT_EQ(first->GetCurrentAnimatorStateInfo(0).name, "Fast");
  EXPECT_EQ(second->GetCurrentAnimatorStateInfo(0).name, "FadeOut");
  EXPECT_EQ(second->GetFloat(speed), 0.0f) << "each animator keeps its own values";

  EXPECT_EQ(first->ParameterId("lean"), -1);
  // -1 is what ParameterId returns for an unknown name, so its result can be passed on unchecked.
  // Each of the two bad ids is logged once, which makes the count of 2 below.
  for (int bad : {-1, 99}) first->SetFloat(bad, 5.0f);
  first->SetFloat(fadeOut, 5.0f);  // a trigger, not a float
  EXPECT_EQ(Log::CountContaining("has no parameter 'lean'"), 1u);
  EXPECT_EQ(Log::CountContaining("has no parameter with id"), 2u);
  EXPECT_TRUE(Log::Contains("is not a float parameter: 'FadeOut'"));
  EXPECT_EQ(first->GetCurrentAnimatorStateInfo(0).name, "Fast");
}

// A state left alone for many frames with its ways out shut still leaves as soon as what they
// test changes: by any setter, for a parameter far down the list, or by a way out added later.
TEST_F(AnimatorTest, AStateWaitingManyFramesLeavesOnTheFirstChangeItsWaysOutTest) {
  struct Case {
    const char* name;
    // The one thing that changes after the wait; each case must open exactly one way to Away by
    // itself.
    std::function<void(Animator&, AnimatorController&, AnimatorState& idle, AnimatorState& away)> change;
  };
  const Case cases[] = {
      {"trigger by id", [](Animator& a, auto&, auto&, auto&) { a.SetTrigger(a.ParameterId("go")); }},
      {"bool", [](Animator& a, auto&, auto&, auto&) { a.SetBool("ready", true); }},
      {"int", [](Animator& a, auto&, auto&, auto&) { a.SetInteger("gear", 3); }},
      {"float past the 64th", [](Animator& a, auto&, auto&, auto&) { a.SetFloat("p70", 1.0f); }},
      {"way out added", [](Animator&, auto&, auto& idle, auto& away) {
         // p0 still has its default of 0, which is above -1, so the new way out is open at once
         // although no parameter has changed.
         idle.AddTransition(&away).When(AnimatorConditionMode::Greater, "p0", -1.0f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RestartEngine();
    AnimatorController* controller = AnimatorController::Create("Waits");
    // The floats go in first, so p70 is the 71st parameter, and go, ready and gear follow as the
    // 73rd to 75th. All that the ways out test therefore lies past the 64th.
    for (int i = 0; i < 72; ++i) controller->AddFloat("p" + std::to_string(i));
    controller->AddTrigger("go");
    controller->AddBool("ready");
    controller->AddInt("gear");
    AnimatorState* idle = controller->AddTimedState("Idle", 1.0f);
    AnimatorState* away = controller->AddTimedState("Away", 1.0f);
    idle->AddTransition(away).When(AnimatorConditionMode::If, "go");
    idle->AddTransition(away).When(AnimatorConditionMode::If, "ready");
    idle->AddTransition(away).When(AnimatorConditionMode::Greater, "gear", 2);
    idle->AddTransition(away).When(AnimatorConditionMode::Greater, "p70", 0.5f);
    Animator* animator = MakeAnimator(controller);
    animator->SetFloat("p1", 4.0f);  // read by no way out
    // Several frames with every way out shut, so that the change meets a state that has long been
    // waiting. If Idle was already left, the assertion ends the test, as the rest would prove
    // nothing.
    Frames(5, 0.1f);
    ASSERT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Idle");
    c.change(*animator, *controller, *idle, *away);
    // A single frame: the change has to be noticed in the very next update, not some frames later.
    Frames(1, 0.1f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Away");
  }
}

TEST_F(AnimatorTest, DisablingResetsTheStateUnlessToldToKeepIt) {
  for (bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    Animator* animator = MakeAnimator(Fader());
    animator->keepAnimatorStateOnDisable = keep;
    // FadeIn is not the default state, so the name read after re-enabling tells a kept state from
    // a reset one.
    animator->Play("FadeIn");
    // The flag has to be set before this line, since disabling is what resets the state. No frame
    // runs before the check.
    animator->gameObject()->SetActive(false);
    animator->gameObject()->SetActive(true);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, keep ? "FadeIn" : "Idle");
  }
}

// Records the layer of each call in order and sets a goal for the right hand. The weight of 1.5 is
// above the range on purpose, so that the clamp to 1 can be seen. The animator pointer must be
// assigned before the first frame, because the handler uses it without a check.
struct IKRider : Behaviour, IAnimatorIKHandler {
  std::vector<int> layers;
  Animator* animator = nullptr;
  void OnAnimatorIK(int layer) override {
    layers.push_back(layer);
    animator->SetIKPosition(AvatarIKGoal::RightHand, {1, 2, 3});
    animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1.5f);
  }
};

TEST_F(AnimatorTest, InverseKinematicsHandlersRunOncePerFrameForEachIKLayer) {
  AnimatorController* controller = AnimatorController::Create("Rider");
  controller->AddTimedState("Ride", 1.0f);
  const int upper = controller->AddLayer("Upper", 1.0f);
  controller->AddTimedState("Hold", 1.0f, upper);
  // Only the upper layer asks for the pass. Its index is 1, so three frames record three ones, and
  // a call for the base layer would show as a 0.
  controller->layer(upper).ikPass = true;
  Animator* animator = MakeAnimator(controller);
  auto* rider = animator->gameObject()->AddComponent<IKRider>();
  rider->animator = animator;
  Visibility::SetRenderer([](const GameObject&) { return true; });  // a renderer that draws it
  Frames(3);
  EXPECT_EQ(rider->layers, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(animator->GetIKPosition(AvatarIKGoal::RightHand), Vector3(1, 2, 3));
  EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 1.0f);
  // A goal that no handler has set keeps the weight 0.
  EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftFoot), 0.0f);
}

TEST_F(AnimatorTest, TheIKPassIsLeftOutForARiderNobodyDraws) {
  AnimatorController* controller = AnimatorController::Create("Rider");
  controller->AddTimedState("Ride", 1.0f);
  controller->layer(0).ikPass = true;
  Animator* seen = MakeAnimator(controller);
  Animator* unseen = MakeAnimator(controller);
  auto* seenRider = seen->gameObject()->AddComponent<IKRider>();
  auto* unseenRider = unseen->gameObject()->AddComponent<IKRider>();
  seenRider->animator = seen;
  unseenRider->animator = unseen;
  Frames(2);  // headless: no renderer
  EXPECT_TRUE(seenRider->layers.empty());
  EXPECT_TRUE(unseenRider->layers.empty());
  GameObject* drawn = seen->gameObject();
  // Draws one object only, told apart by its address, so the two riders differ in nothing but
  // being seen.
  Visibility::SetRenderer([drawn](const GameObject& object) { return &object == drawn; });
  Frames(2);
  EXPECT_EQ(seenRider->layers, (std::vector<int>{0, 0}));
  EXPECT_TRUE(unseenRider->layers.empty()) << "outside the renderer's view";
  // States still advance for both: only the picture's work is left out.
  EXPECT_EQ(unseen->GetCurrentAnimatorStateInfo(0).normalizedTime, seen->GetCurrentAnimatorStateInfo(0).normalizedTime);
  // Back to running without a renderer: the count stays at the two calls from the drawn frames.
  Visibility::SetRenderer(nullptr);
  Frames(1);
  EXPECT_EQ(seenRider->layers.size(), 2u) << "the renderer stopped";
}

}  // namespace
}  // namespace mtb
