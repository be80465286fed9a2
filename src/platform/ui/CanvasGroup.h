#pragma once
#include "platform/core/Behaviour.h"

namespace mtb {

class GameObject;

// Settings shared by a whole UI subtree: its opacity, whether its controls react, and whether the
// pointer stops on it. Groups nest: every enabled group from an object up to the first that
// ignores its parents takes part.
class CanvasGroup final : public Behaviour {
 public:
  float alpha() const { return alpha_; }
  void SetAlpha(float alpha);  // clamped to 0…1
  bool interactable() const { return interactable_; }
  void SetInteractable(bool interactable) { interactable_ = interactable; }
  // False lets the pointer pass through everything below to what lies behind.
  bool blocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }
  bool ignoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool ignore) { ignoreParentGroups_ = ignore; }

  // The groups' combined verdicts for an object (true / 1 when no group applies).
  static bool AllowsInteraction(const GameObject* object);
  static bool AllowsRaycasts(const GameObject* object);
  static float CombinedAlpha(const GameObject* object);

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace mtb
