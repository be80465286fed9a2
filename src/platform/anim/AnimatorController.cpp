/*
 * Builds and looks up the authored data of an animation state machine: parameters, layers, states
 * and the transitions between them. Setup code adds parameters and layers first, then states to a
 * layer by index, then transitions that point at those states. Layers own their states, while
 * transitions and the default state refer to them by plain pointer. Nothing here advances time; an
 * Animator plays the result.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/core/AssetStore.h"
#include "platform/core/Log.h"

namespace mtb {

// The clip's length wins whenever there is a clip; lengthWithoutMotion counts only while motion is
// empty.
float AnimatorState::length() const {
  const AnimationClip* clip = motion.Get();
  return clip ? clip->length() : lengthWithoutMotion;
}

// A state without a clip does not loop, so a timed state runs to an end.
bool AnimatorState::loop() const {
  const AnimationClip* clip = motion.Get();
  return clip && clip->isLooping();
}

// Only the destination is filled in; the caller sets the rest through the returned reference.
AnimatorStateTransition& AnimatorState::AddTransition(AnimatorState* destination) {
  transitions.push_back({});
  transitions.back().destination = destination;
  return transitions.back();
}

AnimatorController* AnimatorController::Create(std::string name) {
  return AssetStore::Create<AnimatorController>(std::move(name));
}

// Layer 0 exists from the start, which AddAnyStateTransition relies on for its fallback. The first
// AddLayer therefore returns 1.
AnimatorController::AnimatorController(std::string controllerName) : name(std::move(controllerName)) {
  layers_.push_back({});
  layers_.back().name = "Base Layer";
}

// A name that is already there changes type in place rather than being added twice, so its index,
// and those of the others, stay the same.
void AnimatorController::AddParameter(std::string parameterName, AnimatorControllerParameterType type) {
  for (auto& p : parameters_) {
    if (p.name == parameterName) {
      p.type = type;
      return;
    }
  }
  AnimatorControllerParameter parameter;
  parameter.name = std::move(parameterName);
  parameter.type = type;
  parameters_.push_back(std::move(parameter));
}

void AnimatorController::AddFloat(std::string parameterName, float defaultValue) {
  // Passed as a copy, because the loop below still searches by the name.
  AddParameter(parameterName, AnimatorControllerParameterType::Float);
  for (auto& p : parameters_)
    if (p.name == parameterName) p.defaultFloat = defaultValue;
}

void AnimatorController::AddInt(std::string parameterName, int defaultValue) {
  AddParameter(parameterName, AnimatorControllerParameterType::Int);
  for (auto& p : parameters_)
    if (p.name == parameterName) p.defaultInt = defaultValue;
}

void AnimatorController::AddBool(std::string parameterName, bool defaultValue) {
  AddParameter(parameterName, AnimatorControllerParameterType::Bool);
  for (auto& p : parameters_)
    if (p.name == parameterName) p.defaultBool = defaultValue;
}

void AnimatorController::AddTrigger(std::string parameterName) {
  AddParameter(std::move(parameterName), AnimatorControllerParameterType::Trigger);
}

const AnimatorControllerParameter* AnimatorController::FindParameter(std::string_view parameterName) const {
  for (const auto& p : parameters_)
    if (p.name == parameterName) return &p;
  return nullptr;
}

// Parameters are only appended here, so an index found earlier keeps its meaning as more are
// added.
int AnimatorController::ParameterIndex(std::string_view parameterName) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == parameterName) return static_cast<int>(i);
  return -1;
}

int AnimatorController::AddLayer(std::string layerName, float defaultWeight) {
  layers_.push_back({});
  layers_.back().name = std::move(layerName);
  layers_.back().defaultWeight = defaultWeight;
  return layerCount() - 1;
}

AnimatorState* AnimatorController::AddState(std::string stateName, AnimationClip* motion, int layerIndex) {
  if (layerIndex < 0 || layerIndex >= layerCount()) {
    Log::Error("AnimatorController '" + name + "': no layer " + std::to_string(layerIndex) + " for state '" +
               stateName + "'");
    return nullptr;
  }
  AnimatorControllerLayer& target = layer(layerIndex);
  auto state = std::make_unique<AnimatorState>();
  state->name = std::move(stateName);
  state->motion = motion;
  target.states.push_back(std::move(state));
  // The first state added to a layer becomes its default unless one is already set.
  if (!target.defaultState) target.defaultState = target.states.back().get();
  return target.states.back().get();
}

AnimatorState* AnimatorController::AddTimedState(std::string stateName, float lengthSeconds, int layerIndex) {
  AnimatorState* state = AddState(std::move(stateName), nullptr, layerIndex);
  // Negative lengths become 0: -2 gives a state of length 0. A bad layer index has already been
  // logged by AddState and comes back as null.
  if (state) state->lengthWithoutMotion = lengthSeconds > 0.0f ? lengthSeconds : 0.0f;
  return state;
}

// With duplicate names, which AddState accepts, the one added first is found.
AnimatorState* AnimatorController::FindState(std::string_view stateName, int layerIndex) const {
  if (layerIndex < 0 || layerIndex >= layerCount()) return nullptr;
  for (const auto& state : layer(layerIndex).states)
    if (state->name == stateName) return state.get();
  return nullptr;
}

AnimatorStateTransition& AnimatorController::AddAnyStateTransition(AnimatorState* destination, int layerIndex) {
  if (layerIndex < 0 || layerIndex >= layerCount()) {
    Log::Error("AnimatorController '" + name + "': no layer " + std::to_string(layerIndex) + "; using the base layer");
    // A reference cannot be null as AddState's result can, so a bad index such as -1 lands on
    // layer 0.
    layerIndex = 0;
  }
  auto& transitions = layer(layerIndex).anyStateTransitions;
  transitions.push_back({});
  transitions.back().destination = destination;
  return transitions.back();
}

}  // namespace mtb
