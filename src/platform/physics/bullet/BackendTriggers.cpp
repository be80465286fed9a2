// Trigger colliders: which colliders overlap them after each step, and the enter and exit calls.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/bullet/PhysicsBackend.h"

namespace mtb {
namespace {

using Placement = Collider::Backend::Placement;

// Gathers the colliders touching one trigger.
class TriggerContacts final : public btCollisionWorld::ContactResultCallback {
 public:
  // triggerRides tells whether the trigger itself belongs to a body.
  TriggerContacts(const btCollisionObject* trigger, const Collider& triggerCollider, const PhysicsBackend& backend,
                  bool triggerRides)
      : trigger_(trigger), triggerCollider_(triggerCollider), backend_(backend), triggerRides_(triggerRides) {}

  // Replaces Bullet's group and mask test for this query. A trigger without a body accepts bodies
  // and triggers that ride on one, and passes over static colliders.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (object == trigger_) return false;
    const ObjectRecord* record = PhysicsBackend::RecordOf(object);
    if (!record) return false;
    // Something must belong to a body: two static colliders never report each other.
    if (triggerRides_) return true;
    return record->kind == ObjectRecord::Kind::Body || (record->kind == ObjectRecord::Kind::Trigger && record->body);
  }

  btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int index0,
                           const btCollisionObjectWrapper* wrapper1, int, int index1) override {
    // Bullet also reports points that are close but still apart; a positive distance means no
    // touch.
    if (point.getDistance() > 0.0f) return 0.0f;
    // Bullet may pass the pair in either order, so the trigger's side has to be looked up.
    const bool firstIsTrigger = wrapper0->getCollisionObject() == trigger_;
    const btCollisionObjectWrapper* other = firstIsTrigger ? wrapper1 : wrapper0;
    const int index = firstIsTrigger ? index1 : index0;
    const btCollisionObject* object = other->getCollisionObject();
    const ObjectRecord* record = PhysicsBackend::RecordOf(object);
    if (!record) return 0.0f;
    Collider* collider = record->collider;
    if (record->kind == ObjectRecord::Kind::Body) {
      const btCollisionShape* shape = other->getCollisionShape();
      // If Bullet hands over a compound's child, its user pointer is the collider that BuildShape
      // stored. If it hands over the whole shape, the index has to find it.
      collider = shape != object->getCollisionShape() ? static_cast<Collider*>(shape->getUserPointer())
                                                      : PhysicsBackend::ColliderOf(object, index);
    }
    if (!collider || !backend_.MayTouch(triggerCollider_, *collider)) return 0.0f;
    // One pair can give several contact points, but the collider counts once.
    if (std::find(found.begin(), found.end(), collider) == found.end()) found.push_back(collider);
    return 0.0f;
  }

  std::vector<Collider*> found;

 private:
  const btCollisionObject* trigger_;
  const Collider& triggerCollider_;
  const PhysicsBackend& backend_;
  bool triggerRides_;
};

// Holds references, not raw pointers, because an earlier handler may destroy either collider
// before this event is delivered.
struct TriggerEvent {
  Ref<Collider> trigger;
  Ref<Collider> other;
  bool enter;
};

// Gives events an order that does not depend on Bullet's contact order.
bool ById(const Collider* a, const Collider* b) { return a->GetInstanceID() < b->GetInstanceID(); }

}  // namespace

// Compares what each trigger touches now with what it touched last time, then makes the calls.
// With A and B before and B and C now, C enters and A exits. Only behaviours on the trigger's own
// object are called.
void PhysicsBackend::ReportTriggers() {
  std::vector<TriggerEvent> events;
  for (Collider* collider : colliders_) {
    if (!collider || !collider->backend_) continue;
    Collider::Backend& c = *collider->backend_;
    if (c.placement != Placement::Trigger || !c.object) continue;
    TriggerContacts contacts(c.object.get(), *collider, *this, c.body != nullptr);
    world_->contactTest(c.object.get(), contacts);
    std::sort(contacts.found.begin(), contacts.found.end(), ById);

    std::vector<Ref<Collider>> now;
    now.reserve(contacts.found.size());
    for (Collider* other : contacts.found) {
      now.emplace_back(other);
      const bool wasInside = std::any_of(c.overlaps.begin(), c.overlaps.end(),
                                         [&](const Ref<Collider>& ref) { return ref.Get() == other; });
      if (!wasInside) events.push_back({collider, other, true});
    }
    for (const Ref<Collider>& before : c.overlaps) {
      Collider* other = before.Get();
      // One that left the world (disabled, deactivated, destroyed) goes without a call.
      if (!other || !other->backend_) continue;
      if (std::find(contacts.found.begin(), contacts.found.end(), other) == contacts.found.end())
        events.push_back({collider, other, false});
    }
    // Replaced only after both comparisons, which need the old list.
    c.overlaps = std::move(now);
  }

  // Calls run after all the tests: a handler may deactivate or destroy anything.
  std::vector<Ref<Behaviour>> receivers;
  for (const TriggerEvent& event : events) {
    Collider* trigger = event.trigger.Get();
    Collider* other = event.other.Get();
    if (!trigger || !other) continue;
    receivers.clear();
    // The receivers are copied first, since a handler may add or remove components during the
    // loop.
    for (Component* component : trigger->gameObject()->components())
      if (auto* behaviour = dynamic_cast<Behaviour*>(component)) receivers.emplace_back(behaviour);
    for (const Ref<Behaviour>& ref : receivers) {
      Behaviour* receiver = ref.Get();
      // Looked up again before each call, because the previous receiver may have destroyed the
      // other collider.
      Collider* target = event.other.Get();
      if (!receiver || !target) continue;
      if (event.enter)
        receiver->OnTriggerEnter(*target);
      else
        receiver->OnTriggerExit(*target);
    }
  }
}

}  // namespace mtb
