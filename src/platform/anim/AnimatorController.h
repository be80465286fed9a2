#pragma once
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace mtb {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0.0f;
  int defaultInt = 0;
  bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// If: a bool is true or a trigger is set; IfNot: a bool is false. The others compare a float or
// int with the threshold.
struct AnimatorCondition {
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  std::string parameter;
  float threshold = 0.0f;
  // The parameter's place in its controller, found on first use (parameters are only ever added).
  mutable int parameterIndex = -1;
};

class AnimatorState;

// A way out of a state. It fires when all its conditions hold and, with hasExitTime, once the
// state's normalised time has reached exitTime. Triggers it tests are consumed when it fires.
struct AnimatorStateTransition {
  AnimatorState* destination = nullptr;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;             // normalised time of the source state
  float duration = 0.0f;             // seconds of blending into the destination
  bool canTransitionToSelf = false;  // for transitions from any state

  AnimatorStateTransition& When(AnimatorConditionMode mode, std::string parameter, float threshold = 0.0f) {
    conditions.push_back({mode, std::move(parameter), threshold, -1});
    return *this;
  }
};

// A state of a layer: plays its clip (or just lasts `length` seconds without one) at `speed`.
class AnimatorState {
 public:
  std::string name;
  Ref<AnimationClip> motion;
  float speed = 1.0f;
  float length() const;  // seconds: the clip's, else lengthWithoutMotion
  float lengthWithoutMotion = 0.0f;
  bool loop() const;
  std::deque<AnimatorStateTransition> transitions;  // references stay valid as more are added

  // A transition to `destination`; refine it through the returned reference.
  AnimatorStateTransition& AddTransition(AnimatorState* destination);
};

struct AnimatorControllerLayer {
  std::string name;
  float defaultWeight = 1.0f;  // the base layer always weighs 1
  bool ikPass = false;         // calls OnAnimatorIK for this layer
  std::vector<std::unique_ptr<AnimatorState>> states;
  std::deque<AnimatorStateTransition> anyStateTransitions;
  AnimatorState* defaultState = nullptr;  // the first state added unless set
};

// The authored state machine an Animator runs: parameters and layers of states joined by
// transitions. Built in code by content; owned by the AssetStore and shared by every animator
// that uses it.
class AnimatorController final : public Object {
 public:
  static AnimatorController* Create(std::string name);

  std::string name;

  void AddParameter(std::string name, AnimatorControllerParameterType type);
  void AddFloat(std::string name, float defaultValue = 0.0f);
  void AddInt(std::string name, int defaultValue = 0);
  void AddBool(std::string name, bool defaultValue = false);
  void AddTrigger(std::string name);
  const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
  const AnimatorControllerParameter* FindParameter(std::string_view name) const;
  int ParameterIndex(std::string_view name) const;  // in parameters(); -1 when missing

  // Layer 0, the base layer, exists from the start.
  int AddLayer(std::string name, float defaultWeight = 0.0f);
  int layerCount() const { return static_cast<int>(layers_.size()); }
  AnimatorControllerLayer& layer(int index) { return layers_[static_cast<size_t>(index)]; }
  const AnimatorControllerLayer& layer(int index) const { return layers_[static_cast<size_t>(index)]; }

  // A state in a layer; the first one of the layer becomes its default state.
  AnimatorState* AddState(std::string name, AnimationClip* motion = nullptr, int layerIndex = 0);
  // A motionless state lasting lengthSeconds.
  AnimatorState* AddTimedState(std::string name, float lengthSeconds, int layerIndex = 0);
  AnimatorState* FindState(std::string_view name, int layerIndex = 0) const;
  AnimatorStateTransition& AddAnyStateTransition(AnimatorState* destination, int layerIndex = 0);

 private:
  friend class AssetStore;
  explicit AnimatorController(std::string name);

  std::vector<AnimatorControllerParameter> parameters_;
  std::deque<AnimatorControllerLayer> layers_;
};

}  // namespace mtb
