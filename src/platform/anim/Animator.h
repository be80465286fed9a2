#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/AvatarIKGoal.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace mtb {

enum class AnimatorUpdateMode { Normal, AnimatePhysics, UnscaledTime };

struct AnimatorStateInfo {
  std::string name;
  float normalizedTime = 0.0f;  // whole part: completed loops
  float length = 0.0f;          // seconds
  float speed = 1.0f;
  bool loop = false;
  bool IsName(std::string_view stateName) const { return name == stateName; }
};

// Runs an AnimatorController on its object: parameters, one state per layer, transitions, the
// curves of the playing clips and their events. Animators advance once per frame after Update
// and due routines (before LateUpdate) by game time × speed — or by unscaled time, or in fixed
// steps, after updateMode. Curve values reach the object through bound setters; clip events and
// state ends through handlers, so the animator needs nothing of what it animates.
class Animator final : public Behaviour {
 public:
  AnimatorController* runtimeAnimatorController() const { return controller_.Get(); }
  // Resets parameters, layer weights and states to the controller's defaults.
  void SetController(AnimatorController* controller);

  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
  // Keeps states and parameters when disabled; otherwise they reset when enabled again.
  bool keepAnimatorStateOnDisable = false;

  float speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }

  // Unknown names (and a missing controller) are logged once per name and ignored.
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  // Stays set until a transition consumes it or ResetTrigger.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool HasParameter(std::string_view name) const;
  // The same by id, for what is set every frame: the name is looked up once. An id stands for the
  // parameter's place in the controller, so it holds until SetController; -1 (logged once) when
  // there is no such parameter. Unknown ids and other types are logged once and ignored.
  int ParameterId(std::string_view name) const;
  void SetFloat(int id, float value);
  float GetFloat(int id) const;
  void SetBool(int id, bool value);
  void SetTrigger(int id);

  int layerCount() const;
  void SetLayerWeight(int layerIndex, float weight);  // clamped to 0…1; logged when out of range
  float GetLayerWeight(int layerIndex) const;

  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
  AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const;  // empty name outside a transition
  bool IsInTransition(int layerIndex) const;
  // Jumps to a state at once (normalizedTime into it); unknown names are logged.
  void Play(std::string_view stateName, int layerIndex = 0, float normalizedTime = 0.0f);

  // Advances by deltaSeconds × speed now (negative speeds hold still); the engine calls it every
  // frame with the time of the update mode.
  void Advance(float deltaSeconds);

  // Curve values of the playing clips go to the setter bound to their property name.
  void BindFloat(std::string property, std::function<void(float)> setter);
  // The value the clips gave a property at the last advance (0 when none did).
  float GetAnimatedFloat(std::string_view property) const;
  // Runs when a clip event with this function name passes.
  void AddEventHandler(std::string functionName, std::function<void()> handler);
  // (layer, state name) when a clip that does not loop reaches its end.
  Event<int, const std::string&>& onStateEnd() { return onStateEnd_; }

  // Inverse kinematics goals (world space), for the rider's hands and feet. Weights 0…1.
  void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
  Vector3 GetIKPosition(AvatarIKGoal goal) const;
  void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
  Quaternion GetIKRotation(AvatarIKGoal goal) const;
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  float GetIKPositionWeight(AvatarIKGoal goal) const;
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  float GetIKRotationWeight(AvatarIKGoal goal) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  struct ParameterValue {
    AnimatorControllerParameterType type;
    float value = 0.0f;  // float, int (exact up to 2^24), bool or trigger as 0/1
  };
  struct LayerState {
    AnimatorState* current = nullptr;
    float time = 0.0f;  // seconds in the current state (scaled by its speed)
    bool fresh = true;  // just entered: events at time 0 still due
    bool endReported = false;
    AnimatorState* next = nullptr;  // set while a transition blends into it
    float nextTime = 0.0f;
    bool nextFresh = true;
    bool nextEndReported = false;
    float transitionTime = 0.0f;
    float transitionDuration = 0.0f;
    float weight = 1.0f;
    // The state whose ways out were last found shut by conditions alone (none waits on exit time),
    // and the parameters those conditions read: nothing can open until one of them is written.
    // The counts of ways out then, so one added since is looked at.
    const AnimatorState* shutState = nullptr;
    uint64_t shutReads = 0;
    size_t shutAnyCount = 0, shutOwnCount = 0;
  };
  struct IKGoal {
    Vector3 position = Vector3::zero;
    Quaternion rotation = Quaternion::identity;
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
  };
  struct Pending {
    int layer;
    std::string stateName;
    std::string eventName;  // empty for a state end
  };

  // The parameter, or null (logged once) when missing or of another type.
  ParameterValue* Find(std::string_view name, AnimatorControllerParameterType expected);
  const ParameterValue* Find(std::string_view name, AnimatorControllerParameterType expected) const;
  ParameterValue* Find(int id, AnimatorControllerParameterType expected);
  // The value a transition's condition tests, or null when its parameter is missing.
  const ParameterValue* ConditionParameter(const AnimatorCondition& condition) const;
  void WarnOnce(std::string_view name, std::string_view what) const;
  void Reset();
  bool ConditionsHold(const AnimatorStateTransition& transition) const;
  void ConsumeTriggers(const AnimatorStateTransition& transition);
  const AnimatorStateTransition* ChooseTransition(const AnimatorControllerLayer& authored, const LayerState& layer) const;
  // Whether no way out of the layer's state waits on time, and the parameters they read (false
  // when one reads a parameter past the 64 tracked ones, or one the animator lacks).
  bool ShutByConditionsAlone(const AnimatorControllerLayer& authored, const LayerState& layer, uint64_t& reads) const;
  void MarkWritten(const ParameterValue* p) {
    const size_t index = static_cast<size_t>(p - parameters_.data());
    written_ |= index < 64 ? uint64_t{1} << index : 0;
  }
  // Every write goes here, so the transitions that read the parameter are tested again.
  void Write(ParameterValue* p, float value) {
    if (!p) return;
    p->value = value;
    MarkWritten(p);
  }
  void EnterState(LayerState& layer, const AnimatorStateTransition& transition);
  // `written`: the parameters written before this advance began.
  void AdvanceLayer(const AnimatorController& controller, int layerIndex, float dt, uint64_t written,
                    std::vector<Pending>& pending);
  void AdvanceStateTime(int layerIndex, const AnimatorState* state, float& time, bool& fresh, bool& endReported,
                        float dt, std::vector<Pending>& pending);
  void ApplyCurves();
  void CallIKHandlers();

  Ref<AnimatorController> controller_;
  float speed_ = 1.0f;
  std::vector<ParameterValue> parameters_;                 // in the controller's order
  uint64_t written_ = 0;  // parameters (by place, the first 64) written since the last advance
  std::map<std::string, int, std::less<>> parameterIds_;  // name → place in parameters_
  std::vector<LayerState> layers_;
  std::array<IKGoal, kAvatarIKGoalCount> ik_{};
  std::map<std::string, std::function<void(float)>, std::less<>> bindings_;
  std::map<std::string, float, std::less<>> animated_;
  std::multimap<std::string, std::function<void()>, std::less<>> eventHandlers_;
  Event<int, const std::string&> onStateEnd_;
  mutable std::set<std::string, std::less<>> warned_;
  std::vector<std::pair<Ref<Behaviour>, IAnimatorIKHandler*>> ikHandlers_;
  uint32_t ikHandlersVersion_ = 0;
  bool ikHandlersFound_ = false;
  bool needsReset_ = false;
  bool registered_ = false;
};

}  // namespace mtb
