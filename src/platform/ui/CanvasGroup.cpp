/*
 * Answers what the nested groups above an object decide together, by walking up its parents and
 * handing each enabled group to a small callback that may end the walk.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/GameObject.h"
#include "platform/math/Mathf.h"

namespace mtb {
namespace {

// Visits the enabled groups that govern an object, nearest first, until visit returns false or a
// group ignores its parents.
template <class Visit>
void ForEachGoverningGroup(const GameObject* object, Visit&& visit) {
  for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* group : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!group->enabled()) continue;
      if (!visit(*group)) return;
      // Remembered rather than acted on at once, so the other groups on this same object still
      // count.
      stop = stop || group->ignoreParentGroups();
    }
    if (stop) return;
  }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
  if (alpha == alpha) alpha_ = Mathf::Clamp01(alpha);  // NaN leaves it
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
  bool allowed = true;
  // Assigns and returns: the first group that refuses ends the walk with false.
  ForEachGoverningGroup(object, [&](const CanvasGroup& group) { return allowed = group.interactable(); });
  return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* object) {
  bool allowed = true;
  ForEachGoverningGroup(object, [&](const CanvasGroup& group) { return allowed = group.blocksRaycasts(); });
  return allowed;
}

float CanvasGroup::CombinedAlpha(const GameObject* object) {
  float alpha = 1.0f;
  ForEachGoverningGroup(object, [&](const CanvasGroup& group) {
    // Keeps walking, since opacities multiply: 0.5 inside 0.5 gives 0.25.
    alpha *= group.alpha();
    return true;
  });
  return alpha;
}

}  // namespace mtb
