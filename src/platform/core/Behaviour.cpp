/*
 * Connects a behaviour to the engine's services: the registry for enabling, the scheduler for
 * delayed calls and the coroutine runner for routines. Those services hold the pending work, keyed
 * by this object, so the destructor has to withdraw it.
 */
#include "platform/core/Behaviour.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace mtb {

// Routines are stopped before the owner is detached, which covers one that is still on the stack.
Behaviour::~Behaviour() {
  if (Engine* engine = Engine::TryCurrent()) {
    engine->scheduler().CancelInvokes(this, nullptr);
    engine->coroutines().StopAll(this);
    engine->coroutines().DetachOwner(this);
    engine->registry().UnregisterBehaviour(this);
  }
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  ObjectRegistry::Current().Sync(this);
}

// Stores an absolute due time in game time, with a negative delay counted as zero. Invoke passes a
// rate of -1 for a single call.
void Behaviour::ScheduleInvoke(const MethodKey& key, MethodCall call, float delay, float rate) {
  Engine::Current().scheduler().AddInvoke(this, key, call, Time::timeAsDouble() + std::max(0.0f, delay),
                                          rate);
}

void Behaviour::CancelInvokes(const MethodKey* key) { Engine::Current().scheduler().CancelInvokes(this, key); }

bool Behaviour::HasInvokes(const MethodKey* key) const { return Engine::Current().scheduler().HasInvokes(this, key); }

Coroutine Behaviour::StartCoroutine(Routine routine) {
  // Release hands over the coroutine frame, so the refusal below must destroy it.
  Routine::Handle handle = routine.Release();
  if (!handle) return {};
  if (!gameObject()->activeInHierarchy() || destroying_) {
    Log::Error("Coroutine couldn't be started because the game object '" + name() + "' is inactive!");
    handle.destroy();
    return {};
  }
  return Engine::Current().coroutines().Start(this, handle);
}

void Behaviour::StopCoroutine(Coroutine routine) { Engine::Current().coroutines().Stop(routine); }

void Behaviour::StopAllCoroutines() { Engine::Current().coroutines().StopAll(this); }

}  // namespace mtb
