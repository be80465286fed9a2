/*
 * Builds the black screen cover and the animator that fades it, in a landscape and a portrait
 * variant, and registers a builder for each. The animator's clips write one float, the alpha
 * property, and a callback bound in Build passes it to the canvas group. The last instant of the
 * fade-out raises an event that a second callback hands to FadeEvents. Trigger, event and property
 * names are shared constants, so the controller, the bindings and FadeSystem have to use the same
 * ones.
 */
#include "content/FaderOverlay.h"

#include "content/CanvasScaling.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Resources.h"
#include "platform/math/Color.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/fader/FadeEvents.h"
#include "screens/fader/FadeSystem.h"

namespace mtb {
namespace {

// Idle (clear) --FadeOut--> FadeOut (0 -> 1, then the cover event) --FadeIn--> FadeIn (1 -> 0)
// --end--> Idle; a FadeOut during the fade-in covers the screen again from where it is.
AnimatorController* BuildController() {
  AnimatorController* controller = AnimatorController::Create("Fader");
  controller->AddTrigger(FadeSystem::kFadeOutTrigger);
  controller->AddTrigger(FadeSystem::kFadeInTrigger);

  // The idle clip loops and holds alpha at 0, so the resting state keeps writing a clear value.
  AnimationClip* idleClip = AnimationClip::Create("Fader Idle", 1.0f, true);
  idleClip->SetCurve(FaderOverlay::kAlphaProperty, AnimationCurve::Constant(0.0f, 1.0f, 0.0f));
  AnimationClip* outClip = AnimationClip::Create("Fader Out", FaderOverlay::kFadeSeconds);
  outClip->SetCurve(FaderOverlay::kAlphaProperty, AnimationCurve::Linear(0.0f, 0.0f, FaderOverlay::kFadeSeconds, 1.0f));
  // The event sits at the end of the clip, where the curve reaches 1: at 0.2 s alpha is 0.5, at
  // 0.4 s it is 1 and the event is due. Placed earlier, it would report the cover while the old
  // screen still showed through.
  outClip->AddEvent(FaderOverlay::kFadeSeconds, FadeEvents::kEventName);
  AnimationClip* inClip = AnimationClip::Create("Fader In", FaderOverlay::kFadeSeconds);
  inClip->SetCurve(FaderOverlay::kAlphaProperty, AnimationCurve::Linear(0.0f, 1.0f, FaderOverlay::kFadeSeconds, 0.0f));

  AnimatorState* idle = controller->AddState("Idle", idleClip);
  AnimatorState* fadeOut = controller->AddState("FadeOut", outClip);
  AnimatorState* fadeIn = controller->AddState("FadeIn", inClip);
  idle->AddTransition(fadeOut).When(AnimatorConditionMode::If, FadeSystem::kFadeOutTrigger);
  // This is the only way out of FadeOut and it needs the trigger, so the screen stays black for as
  // long as the next scene takes.
  fadeOut->AddTransition(fadeIn).When(AnimatorConditionMode::If, FadeSystem::kFadeInTrigger);
  fadeIn->AddTransition(fadeOut).When(AnimatorConditionMode::If, FadeSystem::kFadeOutTrigger);
  AnimatorStateTransition& back = fadeIn->AddTransition(idle);
  // The return to idle waits for the clip's end instead of a trigger: exit time 1 is the whole
  // clip, so the fade-in plays its full 0.4 s first.
  back.hasExitTime = true;
  back.exitTime = 1.0f;
  return controller;
}

// Anchors on the parent's opposite corners with zero offsets make the rectangle follow the
// parent's size at any resolution.
void Stretch(RectTransform* rect) {
  rect->SetAnchorMin(Vector2(0.0f, 0.0f));
  rect->SetAnchorMax(Vector2(1.0f, 1.0f));
  rect->SetOffsetMin(Vector2(0.0f, 0.0f));
  rect->SetOffsetMax(Vector2(0.0f, 0.0f));
}

}  // namespace

GameObject* FaderOverlay::Build(Orientation orientation) {
  const bool portrait = orientation == Orientation::Portrait;
  GameObject* root = GameObject::Create(portrait ? "Fader (Portrait)" : "Fader (Landscape)");
  RectTransform::Of(root);
  auto* canvas = ScaleWithScreen(root->AddComponent<Canvas>());
  canvas->renderMode = RenderMode::ScreenSpaceOverlay;
  canvas->sortingOrder = kSortingOrder;
  auto* group = root->AddComponent<CanvasGroup>();
  // Start clear and let touches through, the same state the alpha callback sets for 0, so a new
  // overlay hides nothing before its animator first writes.
  group->SetAlpha(0.0f);
  group->SetInteractable(false);
  group->SetBlocksRaycasts(false);

  RectTransform* coverRect = RectTransform::Create("Cover", root->transform());
  Stretch(coverRect);
  auto* cover = coverRect->gameObject()->AddComponent<Image>();
  cover->SetColor(Color::black);

  auto* events = root->AddComponent<FadeEvents>();
  auto* animator = root->AddComponent<Animator>();
  animator->updateMode = AnimatorUpdateMode::UnscaledTime;
  animator->SetController(BuildController());
  // The callback holds a Ref and tests it because the group may be destroyed before the animator
  // stops calling. Touches are blocked for any alpha above 0, even 0.01, and pass again only at
  // exactly 0.
  animator->BindFloat(kAlphaProperty, [group = Ref<CanvasGroup>(group)](float alpha) {
    if (!group) return;
    group->SetAlpha(alpha);
    group->SetBlocksRaycasts(alpha > 0.0f);
  });
  // Listens under the same constant the fade-out clip uses for its event; with a different name
  // the cover would never be reported.
  animator->AddEventHandler(FadeEvents::kEventName, [events = Ref<FadeEvents>(events)] {
    if (events) events->OnFadeCompleted();
  });
  return root;
}

void FaderOverlay::Register() {
  Resources::RegisterPrefab(FadeSystem::kLandscapeOverlay,
                            Prefab{"Fader (Landscape)", [] { return Build(Orientation::Landscape); }});
  Resources::RegisterPrefab(FadeSystem::kPortraitOverlay,
                            Prefab{"Fader (Portrait)", [] { return Build(Orientation::Portrait); }});
}

}  // namespace mtb
