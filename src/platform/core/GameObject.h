/*
 * Declares the scene object and defines the component templates that need its full type.
 * AddComponent creates a component and hands it to Attach, which puts it in the object's list and
 * in the registry. Look-ups on one object scan that list, those through the hierarchy walk the
 * Transform links, and the FindObject functions scan the registry's components. The look-ups on
 * Component forward to the GameObject that owns it.
 */
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/ComponentCast.h"
#include "platform/core/ObjectRegistry.h"
#include "platform/core/Tags.h"
#include "platform/core/Transform.h"

namespace mtb {

// A named scene object: a Transform plus any number of components. Created in the active scene
// (or the scene being built), owned by its scene, destroyed with Object::Destroy.
class GameObject final : public Object {
 public:
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const;
  void SetTag(std::string_view tag);
  bool CompareTag(std::string_view tag) const;
  // Compares ids alone, which spares the string comparison of the overload above.
  bool CompareTag(TagId tag) const { return tag_ == tag.value; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  // Reads a cached flag; no walk up the parents is needed.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Propagates OnEnable/OnDisable through the subtree; deactivation also stops its routines.
  void SetActive(bool active);

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  // Walks up to the root on each call, so the answer follows the object when its root changes.
  int sceneHandle() const;  // the scene of this object's root

  // Constructs T from the arguments and attaches it. The object owns the component from then on.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Depth first from this object, siblings in order; inactive objects only with includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // The same list into a buffer the caller keeps (cleared first), so repeated look-ups reuse it.
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& into, bool includeInactive = false) const;
  // Starts with this object itself, then goes up through its ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
  const std::vector<Component*>& components() const { return components_; }
  // Changes whenever a component is added or removed, so callers can cache what they looked up.
  uint32_t componentsVersion() const { return componentsVersion_; }

  // First active object with that name (or a slash path from a root: "Canvas/Panel/Button").
  static GameObject* Find(std::string_view nameOrPath);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

  ~GameObject() override;

 private:
  friend class ObjectRegistry;
  friend class Transform;
  friend class Engine;
  friend class SceneRuntime;
  explicit GameObject(std::string name);

  // Takes the type's facts as plain values, so that it need not be a template itself.
  void Attach(Component* component, uint8_t callbacks, bool isBehaviour);
  void Detach(Component* component);
  void RefreshActiveInHierarchy(bool parentActive, std::vector<GameObject*>& changed);
  // Refreshes activeInHierarchy below this object and tells the engine which behaviours changed.
  void PropagateActive(bool parentActive);
  // Calls visit for each T in the subtree until visit returns false. The result is false if the
  // walk was cut short.
  template <class T, class Visit>
  bool VisitChildren(bool includeInactive, Visit&& visit) const;

  std::string name_;
  static constexpr size_t kComponentsReserved = 4;
  // Entries from [1] on are owned and deleted by the destructor.
  std::vector<Component*> components_;  // [0] is the Transform
  Transform transform_;
  uint32_t registryIndex_ = 0;
  // Read on root objects; for a child, sceneHandle() takes the value of its topmost ancestor.
  int sceneHandle_ = 0;
  uint32_t componentsVersion_ = 0;
  // An id from Tags::Intern, so equal tags compare as equal integers.
  uint16_t tag_ = 0;
  uint8_t layer_ = 0;
  bool activeSelf_ = true;
  // True when this object and all its ancestors have activeSelf_ set. RefreshActiveInHierarchy
  // keeps it up to date.
  bool activeInHierarchy_ = true;
};

// --- template definitions ----------------------------------------------------------------------

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  static_assert(!std::is_same_v<T, Transform>, "every GameObject already has its Transform");
  // T's constructor runs before Attach sets gameObject_, so it cannot use its owner or the
  // look-ups that go through it.
  T* component = new T(std::forward<Args>(args)...);
  // The concrete type is known here and not in Attach, so its callback flags are worked out at
  // this point. Other components are registered with no callbacks.
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    Attach(component, CallbacksOf<T>(), true);
  } else {
    Attach(component, 0, false);
  }
  return component;
}

template <class T>
T* GameObject::GetComponent() const {
  // Scans in list order, so of several matches the one added first wins.
  for (Component* c : components_)
    if (auto* t = ComponentCast<T>(c)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> found;
  for (Component* c : components_)
    if (auto* t = ComponentCast<T>(c)) found.push_back(t);
  return found;
}

template <class T, class Visit>
bool GameObject::VisitChildren(bool includeInactive, Visit&& visit) const {
  // Returns true, not false, so that the walk goes on with the siblings. Skipping the whole
  // subtree loses nothing, because nothing below an inactive object is active in the hierarchy.
  if (!includeInactive && !activeInHierarchy_) return true;
  for (Component* c : components_)
    if (auto* t = ComponentCast<T>(c))
      if (!visit(t)) return false;
  for (Transform* child : transform_.children())
    if (!child->gameObject()->VisitChildren<T>(includeInactive, visit)) return false;
  return true;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  VisitChildren<T>(includeInactive, [&](T* t) {
    // Returning false stops the walk at the first match, which may be on this object itself.
    found = t;
    return false;
  });
  return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  // T is deduced from the vector argument, which selects the buffer overload.
  GetComponentsInChildren(found, includeInactive);
  return found;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& into, bool includeInactive) const {
  // Old entries go first, so the buffer holds just this call's matches.
  into.clear();
  VisitChildren<T>(includeInactive, [&](T* t) {
    into.push_back(t);
    return true;
  });
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    const GameObject* go = t->gameObject();
    // Moves on to the parent rather than stopping: an inactive child may still have active
    // ancestors. With the child off and its parent on, the child is passed over and the parent is
    // searched.
    if (!includeInactive && !go->activeInHierarchy()) continue;
    if (T* c = go->GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
  std::vector<T*> found;
  for (const Transform* t = &transform_; t; t = t->parent()) {
    const GameObject* go = t->gameObject();
    if (!includeInactive && !go->activeInHierarchy()) continue;
    // Nearest object first, and within one object in list order.
    for (T* c : go->GetComponents<T>()) found.push_back(c);
  }
  return found;
}

// These forwarders are defined here because they call into GameObject, which must be complete.
// They need gameObject_ to be set, so they work once the component is attached.
template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T>
std::vector<T*> Component::GetComponents() const { return gameObject_->GetComponents<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
  for (Component* c : ObjectRegistry::Current().components()) {
    // The registry's list can hold null entries, and components waiting to be destroyed are still
    // in it; both are passed over.
    if (!c || c->IsDestroyQueued()) continue;
    if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
    if (auto* t = ComponentCast<T>(c)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
  // Matches come in the registry's order, which need not follow the hierarchy.
  std::vector<T*> found;
  for (Component* c : ObjectRegistry::Current().components()) {
    if (!c || c->IsDestroyQueued()) continue;
    if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
    if (auto* t = ComponentCast<T>(c)) found.push_back(t);
  }
  return found;
}

}  // namespace mtb
