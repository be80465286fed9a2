#pragma once
#include <cstdint>
#include <functional>
#include <type_traits>

#include "platform/core/Component.h"
#include "platform/core/MethodKey.h"
#include "platform/core/Routine.h"

namespace mtb {

class Collider;
struct Collision;

// A component with an enabled flag and the engine's life-cycle calls. Game components derive from
// it and override what they need; the overrides must be public so the engine can tell which calls
// a type actually uses and skip the others every frame.
class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // True between OnEnable and OnDisable: the object is active in the hierarchy and this is enabled.
  bool isActiveAndEnabled() const { return enableDelivered_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}

  // Calls by method, counted in game time; dropped when this component is destroyed.
  template <class T>
  void Invoke(void (T::*method)(), float delaySeconds) {
    ScheduleInvoke(MethodKey::Of(method), &CallMethod<T>, delaySeconds, -1.0f);
  }
  template <class T>
  void InvokeRepeating(void (T::*method)(), float delaySeconds, float rateSeconds) {
    ScheduleInvoke(MethodKey::Of(method), &CallMethod<T>, delaySeconds, rateSeconds);
  }
  template <class T>
  void CancelInvoke(void (T::*method)()) {
    const MethodKey key = MethodKey::Of(method);
    CancelInvokes(&key);
  }
  void CancelInvoke() { CancelInvokes(nullptr); }
  template <class T>
  bool IsInvoking(void (T::*method)()) const {
    const MethodKey key = MethodKey::Of(method);
    return HasInvokes(&key);
  }
  bool IsInvoking() const { return HasInvokes(nullptr); }

  // Runs the routine at once up to its first wait. Returns an invalid handle (and logs) when this
  // object is inactive, like the engine it mirrors.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(Coroutine routine);
  void StopAllCoroutines();

  ~Behaviour() override;

 protected:
  Behaviour() { isBehaviour_ = true; }

 private:
  friend class ObjectRegistry;
  friend class Engine;
  friend class Scheduler;
  friend class CoroutineRunner;
  friend class GameObject;

  // The key holds the member pointer itself, so a scheduled call needs no closure on the heap.
  template <class T>
  static void CallMethod(Behaviour* self, const MethodKey& key) {
    void (T::*method)();
    std::memcpy(&method, key.bytes.data(), sizeof(method));
    (static_cast<T*>(self)->*method)();
  }
  void ScheduleInvoke(const MethodKey& key, MethodCall call, float delay, float rate);
  void CancelInvokes(const MethodKey* key);
  bool HasInvokes(const MethodKey* key) const;

  bool enabled_ = true;
  bool awoken_ = false;
  bool enableDelivered_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  uint8_t callbacks_ = 0;  // CallbackMask bits: which per-frame calls the concrete type overrides
  int32_t firstInvoke_ = -1;
  int32_t firstCoroutine_ = -1;
  int32_t listIndex_[3] = {-1, -1, -1};
};

// Which of the per-frame calls a concrete type overrides, found at compile time.
enum CallbackMask : uint8_t { kFixedUpdateCallback = 1, kUpdateCallback = 2, kLateUpdateCallback = 4 };

template <class T>
constexpr uint8_t CallbacksOf() {
  uint8_t mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) mask |= kFixedUpdateCallback;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) mask |= kUpdateCallback;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) mask |= kLateUpdateCallback;
  return mask;
}

inline Behaviour* Component::AsBehaviour() { return isBehaviour_ ? static_cast<Behaviour*>(this) : nullptr; }

}  // namespace mtb

// Component's template members are defined with GameObject; including it here lets game code
// include just the Behaviour header.
#include "platform/core/GameObject.h"
