/*
 * Plays an animator controller's states layer by layer and hands the blended curve values to bound
 * setters. Advance does one step: each layer may start a transition and moves its state times on,
 * then the curves are applied, and last come the collected clip events, state ends and IK
 * handlers, which may change or destroy the animator. Parameters of every type are stored as
 * floats, and a bit mask of written ones lets a settled layer skip its transition tests. Reset
 * rebuilds the playing state from the controller, while bindings, event handlers and IK goals
 * outlive it.
 */
#include "platform/anim/Animator.h"

#include <cmath>

#include "platform/anim/AnimatorSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Visibility.h"
#include "platform/math/Mathf.h"

namespace mtb {
namespace {

using Type = AnimatorControllerParameterType;

const char* TypeName(Type type) {
  switch (type) {
    case Type::Float:
      return "float";
    case Type::Int:
      return "int";
    case Type::Bool:
      return "bool";
    case Type::Trigger:
      return "trigger";
  }
  return "?";
}

// Not wrapped for loops: 3 seconds into a 2 second state gives 1.5, so an exit time above 1 can
// wait for a later pass. A state without length counts as finished, which also avoids dividing by
// zero.
float NormalizedTime(const AnimatorState* state, float time) {
  const float length = state->length();
  return length > 0.0f ? time / length : 1.0f;
}

// Where a clip plays at a time in its state: looping clips wrap, others hold their last frame.
float ClipTime(const AnimationClip& clip, float time) {
  // With a 2 second clip at time 5, a looping clip is sampled at 1 and any other at 2.
  if (clip.length() <= 0.0f) return 0.0f;
  return clip.isLooping() ? Mathf::Repeat(time, clip.length()) : Mathf::Min(time, clip.length());
}

// Adds to `values` and clears nothing; a null state or one without a clip leaves the map as it is.
void SampleState(const AnimatorState* state, float time, std::map<std::string, float, std::less<>>& values) {
  const AnimationClip* clip = state ? state->motion.Get() : nullptr;
  if (!clip) return;
  const float at = ClipTime(*clip, time);
  for (const auto& [property, curve] : clip->curves()) values[property] = curve.Evaluate(at);
}

// If and IfNot suit bools and triggers, which are stored as 1 or 0. Equals and NotEqual compare
// floats exactly; integers stay exact in a float up to 16777216.
bool Holds(const AnimatorCondition& condition, float value) {
  switch (condition.mode) {
    case AnimatorConditionMode::If:
      return value != 0.0f;
    case AnimatorConditionMode::IfNot:
      return value == 0.0f;
    case AnimatorConditionMode::Greater:
      return value > condition.threshold;
    case AnimatorConditionMode::Less:
      return value < condition.threshold;
    case AnimatorConditionMode::Equals:
      return value == condition.threshold;
    case AnimatorConditionMode::NotEqual:
      return value != condition.threshold;
  }
  return false;
}

}  // namespace

// --- controller and parameters -------------------------------------------------------------------

void Animator::SetController(AnimatorController* controller) {
  // Playback and parameter values restart even when the same controller is set again.
  controller_ = controller;
  Reset();
}

void Animator::Reset() {
  parameters_.clear();
  parameterIds_.clear();
  layers_.clear();
  animated_.clear();
  const AnimatorController* controller = controller_.Get();
  if (!controller) return;
  for (const auto& p : controller->parameters()) {
    ParameterValue value{p.type};
    switch (p.type) {
      case Type::Float:
        value.value = p.defaultFloat;
        break;
      case Type::Int:
        value.value = static_cast<float>(p.defaultInt);
        break;
      case Type::Bool:
        value.value = p.defaultBool ? 1.0f : 0.0f;
        break;
      case Type::Trigger:
        value.value = 0.0f;
        break;
    }
    // An id is the parameter's position in the controller's list, and the id overload of Find
    // relies on the two lists matching. If a name occurs twice, both keep a slot and the name
    // leads to the later one.
    parameterIds_.insert_or_assign(p.name, static_cast<int>(parameters_.size()));
    parameters_.push_back(value);
  }
  for (int i = 0; i < controller->layerCount(); ++i) {
    LayerState layer;
    layer.current = controller->layer(i).defaultState;
    // The base layer gets full weight whatever was authored; the others are clamped to 0…1.
    layer.weight = i == 0 ? 1.0f : Mathf::Clamp01(controller->layer(i).defaultWeight);
    layers_.push_back(layer);
  }
}

// Keyed by problem and name, so a wrong call repeated each frame logs once, while a different
// problem with the same name is still reported. Reset does not clear the memory.
void Animator::WarnOnce(std::string_view name, std::string_view what) const {
  std::string key = std::string(what) + ":" + std::string(name);
  if (warned_.contains(key)) return;
  Log::Warning("Animator on '" + gameObject()->name() + "': " + std::string(what) + " '" + std::string(name) + "'");
  warned_.insert(std::move(key));
}

Animator::ParameterValue* Animator::Find(std::string_view name, Type expected) {
  if (!controller_) {
    WarnOnce(name, "has no controller for parameter");
    return nullptr;
  }
  auto it = parameterIds_.find(name);
  if (it == parameterIds_.end()) {
    WarnOnce(name, "has no parameter");
    return nullptr;
  }
  ParameterValue& p = parameters_[static_cast<size_t>(it->second)];
  // The type must match exactly; an int parameter cannot be read as a float, although both are
  // stored as floats.
  if (p.type != expected) {
    WarnOnce(name, std::string("is not a ") + TypeName(expected) + " parameter:");
    return nullptr;
  }
  return &p;
}

Animator::ParameterValue* Animator::Find(int id, Type expected) {
  // This also catches the -1 that ParameterId returns for an unknown name.
  if (id < 0 || static_cast<size_t>(id) >= parameters_.size()) {
    WarnOnce(std::to_string(id), "has no parameter with id");
    return nullptr;
  }
  ParameterValue& p = parameters_[static_cast<size_t>(id)];
  if (p.type != expected) {
    const AnimatorController* controller = controller_.Get();
    WarnOnce(controller ? controller->parameters()[static_cast<size_t>(id)].name : std::to_string(id),
             std::string("is not a ") + TypeName(expected) + " parameter:");
    return nullptr;
  }
  return &p;
}

// The id belongs to the current controller: after SetController the same number may mean another
// parameter, so look it up again.
int Animator::ParameterId(std::string_view name) const {
  auto it = parameterIds_.find(name);
  if (it != parameterIds_.end()) return it->second;
  WarnOnce(name, controller_ ? "has no parameter" : "has no controller for parameter");
  return -1;
}

void Animator::SetFloat(int id, float value) {
  Write(Find(id, Type::Float), value);
}
float Animator::GetFloat(int id) const {
  // The cast reuses the non-const lookup; the value is read and not changed through it.
  const auto* p = const_cast<Animator*>(this)->Find(id, Type::Float);
  return p ? p->value : 0.0f;
}
void Animator::SetBool(int id, bool value) {
  Write(Find(id, Type::Bool), value ? 1.0f : 0.0f);
}
// The trigger stays at 1 until a transition that tests it is taken, ResetTrigger clears it or
// Reset runs. It does not expire by itself if no transition wants it.
void Animator::SetTrigger(int id) {
  Write(Find(id, Type::Trigger), 1.0f);
}

const Animator::ParameterValue* Animator::Find(std::string_view name, Type expected) const {
  return const_cast<Animator*>(this)->Find(name, expected);
}

void Animator::SetFloat(std::string_view name, float value) {
  Write(Find(name, Type::Float), value);
}
float Animator::GetFloat(std::string_view name) const {
  const auto* p = Find(name, Type::Float);
  return p ? p->value : 0.0f;
}
void Animator::SetInteger(std::string_view name, int value) {
  Write(Find(name, Type::Int), static_cast<float>(value));
}
int Animator::GetInteger(std::string_view name) const {
  const auto* p = Find(name, Type::Int);
  return p ? static_cast<int>(p->value) : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
  Write(Find(name, Type::Bool), value ? 1.0f : 0.0f);
}
bool Animator::GetBool(std::string_view name) const {
  const auto* p = Find(name, Type::Bool);
  return p && p->value != 0.0f;
}
void Animator::SetTrigger(std::string_view name) {
  Write(Find(name, Type::Trigger), 1.0f);
}
void Animator::ResetTrigger(std::string_view name) {
  Write(Find(name, Type::Trigger), 0.0f);
}
bool Animator::HasParameter(std::string_view name) const { return parameterIds_.contains(name); }

// --- layers and states ---------------------------------------------------------------------------

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

void Animator::SetLayerWeight(int layerIndex, float weight) {
  if (layerIndex < 0 || layerIndex >= layerCount()) {
    WarnOnce(std::to_string(layerIndex), "has no layer");
    return;
  }
  // A NaN weight is dropped and the old one kept, as it would otherwise spread into the values
  // this layer blends.
  if (layerIndex == 0 || std::isnan(weight)) return;  // the base layer always weighs 1
  layers_[static_cast<size_t>(layerIndex)].weight = Mathf::Clamp01(weight);
}

float Animator::GetLayerWeight(int layerIndex) const {
  if (layerIndex < 0 || layerIndex >= layerCount()) return 0.0f;
  return layers_[static_cast<size_t>(layerIndex)].weight;
}

// During a transition this still describes the state being left; the destination is reported by
// GetNextAnimatorStateInfo until the blend ends. A bad index or a layer without a state gives the
// default info.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
  AnimatorStateInfo info;
  if (layerIndex < 0 || layerIndex >= layerCount()) return info;
  const LayerState& layer = layers_[static_cast<size_t>(layerIndex)];
  if (!layer.current) return info;
  info.name = layer.current->name;
  info.normalizedTime = NormalizedTime(layer.current, layer.time);
  info.length = layer.current->length();
  info.speed = layer.current->speed;
  info.loop = layer.current->loop();
  return info;
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layerIndex) const {
  AnimatorStateInfo info;
  if (layerIndex < 0 || layerIndex >= layerCount()) return info;
  const LayerState& layer = layers_[static_cast<size_t>(layerIndex)];
  if (!layer.next) return info;
  info.name = layer.next->name;
  info.normalizedTime = NormalizedTime(layer.next, layer.nextTime);
  info.length = layer.next->length();
  info.speed = layer.next->speed;
  info.loop = layer.next->loop();
  return info;
}

// A transition of zero duration switches at once and so does not show here.
bool Animator::IsInTransition(int layerIndex) const {
  return layerIndex >= 0 && layerIndex < layerCount() && layers_[static_cast<size_t>(layerIndex)].next != nullptr;
}

// Jumps without a blend and drops a running transition. A start of 0.25 in a 4 second state begins
// at 1 second; negative and NaN starts begin at 0.
void Animator::Play(std::string_view stateName, int layerIndex, float normalizedTime) {
  const AnimatorController* controller = controller_.Get();
  AnimatorState* state = controller ? controller->FindState(stateName, layerIndex) : nullptr;
  // If the controller has gained layers since Reset, it can find a state on a layer this animator
  // does not hold.
  if (!state || layerIndex >= layerCount()) {
    WarnOnce(stateName, "cannot play the state");
    return;
  }
  LayerState& layer = layers_[static_cast<size_t>(layerIndex)];
  layer.current = state;
  layer.time = Mathf::Max(0.0f, std::isnan(normalizedTime) ? 0.0f : normalizedTime) * state->length();
  // Entering afresh lets an event lying exactly on the start time fire in the next step.
  layer.fresh = true;
  layer.endReported = false;
  layer.next = nullptr;
}

// --- stepping ------------------------------------------------------------------------------------

const Animator::ParameterValue* Animator::ConditionParameter(const AnimatorCondition& condition) const {
  // The index is cached in the condition, so the name is looked up once; an unresolved, negative
  // index is looked up again. Needs a controller, which Advance has checked.
  if (condition.parameterIndex < 0) condition.parameterIndex = controller_->ParameterIndex(condition.parameter);
  const int index = condition.parameterIndex;
  // A parameter the controller gained after this animator took it is not one of its own.
  return index >= 0 && static_cast<size_t>(index) < parameters_.size() ? &parameters_[static_cast<size_t>(index)]
                                                                         : nullptr;
}

// An empty condition list holds, which lets a transition fire on its exit time alone; a condition
// whose parameter cannot be found blocks it.
bool Animator::ConditionsHold(const AnimatorStateTransition& transition) const {
  for (const AnimatorCondition& c : transition.conditions) {
    const ParameterValue* p = ConditionParameter(c);
    if (!p || !Holds(c, p->value)) return false;
  }
  return true;
}

// Clears the triggers of the transition taken and leaves others set. Layers advance in index
// order, so a trigger used by layer 0 is already clear when layer 1 tests it in the same step.
void Animator::ConsumeTriggers(const AnimatorStateTransition& transition) {
  for (const AnimatorCondition& c : transition.conditions)
    if (const ParameterValue* p = ConditionParameter(c); p && p->type == Type::Trigger)
      Write(const_cast<ParameterValue*>(p), 0.0f);
}

// The first match wins: any-state transitions come before the state's own, each list in authored
// order. An any-state transition back into the current state needs canTransitionToSelf.
const AnimatorStateTransition* Animator::ChooseTransition(const AnimatorControllerLayer& authored,
                                                          const LayerState& layer) const {
  auto fires = [&](const AnimatorStateTransition& t) {
    if (!t.destination) return false;
    if (t.conditions.empty() && !t.hasExitTime) return false;  // would fire every frame
    // The exit time is a threshold, not a moment: 0.75 in a 2 second state passes from 1.5 seconds
    // onwards. It sees the time before this frame's step.
    if (t.hasExitTime && NormalizedTime(layer.current, layer.time) < t.exitTime) return false;
    return ConditionsHold(t);
  };
  for (const auto& t : authored.anyStateTransitions)
    if ((t.destination != layer.current || t.canTransitionToSelf) && fires(t)) return &t;
  for (const auto& t : layer.current->transitions)
    if (fires(t)) return &t;
  return nullptr;
}

// Tells whether the layer's ways out are closed by parameters alone, so that nothing can open them
// until one is written. An exit time spoils this because passing time may open it. `reads` gets
// one bit for each parameter tested: indices 0 and 3 give 9.
bool Animator::ShutByConditionsAlone(const AnimatorControllerLayer& authored, const LayerState& layer,
                                     uint64_t& reads) const {
  reads = 0;
  auto add = [&](const AnimatorStateTransition& t) {
    if (!t.destination) return true;
    if (t.hasExitTime) return false;
    for (const AnimatorCondition& c : t.conditions) {
      // ConditionParameter must run first, as it fills parameterIndex. The mask has 64 bits, so a
      // higher index means the layer is simply tested each frame.
      if (!ConditionParameter(c) || c.parameterIndex >= 64) return false;
      reads |= uint64_t{1} << c.parameterIndex;
    }
    return true;
  };
  for (const auto& t : authored.anyStateTransitions)
    if ((t.destination != layer.current || t.canTransitionToSelf) && !add(t)) return false;
  for (const auto& t : layer.current->transitions)
    if (!add(t)) return false;
  return true;
}

void Animator::AdvanceStateTime(int layerIndex, const AnimatorState* state, float& time, bool& fresh, bool& endReported,
                                float dt, std::vector<Pending>& pending) {
  const float previous = time;
  // Time runs on past the length and is not wrapped, since the pass numbers below and exit times
  // count from it. A negative speed holds the state still.
  time += dt * Mathf::Max(state->speed, 0.0f);
  // The state's clip looked up once: what length() and loop() would each look up again.
  const AnimationClip* clip = state->motion.Get();
  const float length = clip ? clip->length() : state->lengthWithoutMotion;
  const bool loops = clip && clip->isLooping();
  if (clip && !clip->events().empty() && length > 0.0f) {
    // Every event whose time falls in (previous, time], or [previous, time] on entering.
    const int firstPass = loops ? static_cast<int>(std::floor(previous / length)) : 0;
    const int lastPass = loops ? static_cast<int>(std::floor(time / length)) : 0;
    // In a 2 second loop going from 1.9 to 2.6, passes 0 and 1 are searched; an event at 0.5 lands
    // on 0.5 and 2.5, and fires for 2.5 alone. The cap bounds the work when a long step crosses
    // very many passes of a short clip.
    for (int pass = firstPass; pass <= lastPass && pass - firstPass < 1000; ++pass) {
      for (const AnimationEvent& e : clip->events()) {
        const float at = static_cast<float>(pass) * length + e.time;
        const bool after = fresh ? at >= previous : at > previous;
        if (after && at <= time) pending.push_back({layerIndex, state->name, e.functionName});
      }
    }
  }
  fresh = false;
  // Reported once per entry and not for loops; a state without a clip ends at its
  // lengthWithoutMotion. The entry has no function name, which is how Advance tells a state end
  // from a clip event.
  if (!endReported && length > 0.0f && !loops && time >= length) {
    endReported = true;
    pending.push_back({layerIndex, state->name, {}});
  }
}

// Chooses a transition at the old time and then moves on by `dt`, so a state entered now already
// gets this whole step. `written` holds the parameters written since the last step began; written_
// adds those changed by lower layers in this one. The remembered transition counts force a new
// test when transitions are added or removed.
void Animator::AdvanceLayer(const AnimatorController& controller, int layerIndex, float dt, uint64_t written,
                            std::vector<Pending>& pending) {
  LayerState& layer = layers_[static_cast<size_t>(layerIndex)];
  if (!layer.current) return;
  const AnimatorControllerLayer& authored = controller.layer(layerIndex);
  // A layer riding along in the same state (the rider's, most frames) need not test its ways out
  // again until a parameter they read is written.
  const bool shut = layer.shutState == layer.current && ((written | written_) & layer.shutReads) == 0 &&
                    layer.shutAnyCount == authored.anyStateTransitions.size() &&
                    layer.shutOwnCount == layer.current->transitions.size();
  // A running transition is not interrupted by another one; it ends by time or through Play.
  if (!layer.next && !shut) {
    const AnimatorStateTransition* t = ChooseTransition(authored, layer);
    // ShutByConditionsAlone overwrites shutReads even when it returns false, so the cleared state
    // is what keeps a useless mask from being trusted.
    layer.shutState = nullptr;
    if (!t && ShutByConditionsAlone(authored, layer, layer.shutReads)) {
      layer.shutState = layer.current;
      layer.shutAnyCount = authored.anyStateTransitions.size();
      layer.shutOwnCount = layer.current->transitions.size();
    }
    if (t) {
      // Triggers are used up when the transition starts, not when its blend ends, so one set
      // during the blend is kept for the next choice.
      ConsumeTriggers(*t);
      if (t->duration > 0.0f) {
        layer.next = t->destination;
        layer.nextTime = 0.0f;
        layer.nextFresh = true;
        layer.nextEndReported = false;
        layer.transitionTime = 0.0f;
        layer.transitionDuration = t->duration;
      } else {
        layer.current = t->destination;
        layer.time = 0.0f;
        layer.fresh = true;
        layer.endReported = false;
      }
    }
  }
  // The state being left keeps running through the blend, and its events and end are still
  // reported.
  AdvanceStateTime(layerIndex, layer.current, layer.time, layer.fresh, layer.endReported, dt, pending);
  if (layer.next) {
    AdvanceStateTime(layerIndex, layer.next, layer.nextTime, layer.nextFresh, layer.nextEndReported, dt, pending);
    layer.transitionTime += dt;
    // With a blend of 0.25 seconds and steps of 0.1, the third step ends it at 0.3. The
    // destination keeps the time it has reached, and `fresh` is off because its first step is
    // done; otherwise an event at exactly that time would fire twice.
    if (layer.transitionTime >= layer.transitionDuration) {
      layer.current = layer.next;
      layer.time = layer.nextTime;
      layer.endReported = layer.nextEndReported;
      layer.fresh = false;
      layer.next = nullptr;
    }
  }
}

void Animator::ApplyCurves() {
  // Motionless states (a rider's timed ones) animate nothing: then no value is blended or handed
  // to a binding, and the animated values are none.
  bool sampled = false;
  for (const LayerState& layer : layers_)
    sampled = sampled || (layer.current && layer.current->motion) || (layer.next && layer.next->motion);
  if (!sampled) {
    animated_.clear();
    return;
  }
  std::map<std::string, float, std::less<>> result;
  for (size_t i = 0; i < layers_.size(); ++i) {
    const LayerState& layer = layers_[i];
    std::map<std::string, float, std::less<>> values;
    SampleState(layer.current, layer.time, values);
    if (layer.next) {
      std::map<std::string, float, std::less<>> nextValues;
      SampleState(layer.next, layer.nextTime, nextValues);
      // The duration is above 0 here, since AdvanceLayer sets `next` for such transitions and no
      // others.
      const float blend = Mathf::Clamp01(layer.transitionTime / layer.transitionDuration);
      for (const auto& [property, value] : nextValues) {
        auto it = values.find(property);
        // A property both states animate is blended: 10 towards 20 at 0.25 gives 12.5. One found
        // just in the destination applies in full at once, and one found just in the old state
        // holds until the blend ends.
        values[property] = it == values.end() ? value : Mathf::Lerp(it->second, value, blend);
      }
    }
    // Higher layers override the ones below by their weight.
    for (const auto& [property, value] : values) {
      auto it = result.find(property);
      if (it == result.end()) {
        // The first layer to animate a property sets it in full, even at weight 0.3, as there is
        // nothing below to mix with. After that the weight counts: 10 below, 20 here and weight
        // 0.5 give 15.
        if (i == 0 || layer.weight > 0.0f) result[property] = value;
      } else {
        it->second = Mathf::Lerp(it->second, value, layer.weight);
      }
    }
  }
  // Stored before the setters run, so a setter that calls GetAnimatedFloat sees this frame's
  // values.
  animated_ = std::move(result);
  const auto bindings = bindings_;  // a setter may bind more
  for (const auto& [property, setter] : bindings) {
    auto it = animated_.find(property);
    if (it != animated_.end() && setter) setter(it->second);
  }
}

void Animator::Advance(float deltaSeconds) {
  const AnimatorController* controller = controller_.Get();
  if (!controller || layers_.empty()) return;
  // NaN and negative steps count as 0. A step of 0 still tests transitions and applies curves, so
  // changed parameters take effect while time stands still.
  const float dt = std::isnan(deltaSeconds) ? 0.0f : Mathf::Max(deltaSeconds, 0.0f) * Mathf::Max(speed_, 0.0f);
  std::vector<Pending> pending;
  // What is written from here on (triggers consumed, handlers) counts for the next advance.
  const uint64_t written = written_;
  written_ = 0;
  for (int i = 0; i < layerCount(); ++i) AdvanceLayer(*controller, i, dt, written, pending);
  ApplyCurves();

  // Handlers run last: they may set triggers, load scenes or destroy this very object.
  const Ref<Animator> self(this);
  for (const Pending& p : pending) {
    // `pending` and `self` are locals and outlive the animator, so this test must come before
    // members are touched again.
    if (!self) return;
    if (p.eventName.empty()) {
      onStateEnd_.Invoke(p.layer, p.stateName);
      continue;
    }
    // Copied before calling, because a handler may add or change handlers while this event is
    // being delivered.
    std::vector<std::function<void()>> handlers;
    for (auto [it, end] = eventHandlers_.equal_range(p.eventName); it != end; ++it) handlers.push_back(it->second);
    for (const auto& handler : handlers) {
      if (!self) return;
      handler();
    }
  }
  if (self) CallIKHandlers();
}

void Animator::CallIKHandlers() {
  if (!controller_) return;
  // IK goals only place the drawn limbs: nobody drawing this rider, nobody needs them.
  if (!Visibility::IsDrawn(*gameObject())) return;
  // The handlers are looked up again only when the object's components change.
  if (ikHandlersVersion_ != gameObject()->componentsVersion() || !ikHandlersFound_) {
    ikHandlers_.clear();
    // Each entry pairs the Behaviour, which shows whether the object is alive and enabled, with
    // the interface pointer to call. A handler that is not a Behaviour is left out.
    for (Component* component : gameObject()->components())
      if (auto* handler = dynamic_cast<IAnimatorIKHandler*>(component))
        if (auto* behaviour = dynamic_cast<Behaviour*>(component)) ikHandlers_.emplace_back(behaviour, handler);
    ikHandlersVersion_ = gameObject()->componentsVersion();
    ikHandlersFound_ = true;
  }
  if (ikHandlers_.empty()) return;
  // The list is only rebuilt above, never while handlers run; a handler destroyed meanwhile reads
  // as null through its Ref.
  const Ref<Animator> self(this);
  for (int i = 0; i < layerCount() && self; ++i) {
    // Goals have one slot each and not one per layer, so what a handler sets for a later layer
    // replaces the earlier values.
    if (!controller_->layer(i).ikPass) continue;
    for (const auto& [behaviour, handler] : ikHandlers_)
      if (behaviour && behaviour->isActiveAndEnabled() && self) handler->OnAnimatorIK(i);
  }
}

// --- bindings, events ----------------------------------------------------------------------------

void Animator::BindFloat(std::string property, std::function<void(float)> setter) {
  bindings_.insert_or_assign(std::move(property), std::move(setter));
}

// A property that is not animated reads 0, the same as one animated to 0.
float Animator::GetAnimatedFloat(std::string_view property) const {
  auto it = animated_.find(property);
  return it == animated_.end() ? 0.0f : it->second;
}

// Handlers for one name add up and each is called; adding the same one twice calls it twice per
// event.
void Animator::AddEventHandler(std::string functionName, std::function<void()> handler) {
  eventHandlers_.emplace(std::move(functionName), std::move(handler));
}

// --- inverse kinematics --------------------------------------------------------------------------

namespace {
// Keeps the array index in range: a value outside the enumeration lands on slot 0.
size_t GoalIndex(AvatarIKGoal goal) {
  const int index = static_cast<int>(goal);
  return static_cast<size_t>(index >= 0 && index < kAvatarIKGoalCount ? index : 0);
}
float Weight(float w) { return std::isnan(w) ? 0.0f : Mathf::Clamp01(w); }
}  // namespace

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) { ik_[GoalIndex(goal)].position = position; }
Vector3 Animator::GetIKPosition(AvatarIKGoal goal) const { return ik_[GoalIndex(goal)].position; }
void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) {
  ik_[GoalIndex(goal)].rotation = rotation;
}
Quaternion Animator::GetIKRotation(AvatarIKGoal goal) const { return ik_[GoalIndex(goal)].rotation; }
void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  ik_[GoalIndex(goal)].positionWeight = Weight(weight);
}
float Animator::GetIKPositionWeight(AvatarIKGoal goal) const { return ik_[GoalIndex(goal)].positionWeight; }
void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  ik_[GoalIndex(goal)].rotationWeight = Weight(weight);
}
float Animator::GetIKRotationWeight(AvatarIKGoal goal) const { return ik_[GoalIndex(goal)].rotationWeight; }

// --- life cycle ----------------------------------------------------------------------------------

void Animator::OnEnable() {
  // The reset waits for the next enable, so parameters and state can still be read while the
  // animator is disabled.
  if (needsReset_) Reset();
  needsReset_ = false;
  AnimatorSystem::current().Add(this);
}

void Animator::OnDisable() {
  // With the flag set, parameters, states and their times carry on where they stopped.
  if (!keepAnimatorStateOnDisable) needsReset_ = true;
  // An object may be disabled while the engine is shutting down; with no current engine there is
  // no system to leave.
  if (Engine::TryCurrent()) AnimatorSystem::current().Remove(this);
}

}  // namespace mtb
