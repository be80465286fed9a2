#pragma once
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Tags.h"

namespace mtb {

class Behaviour;
class GameObject;
class Transform;

// Anything attached to a GameObject. Plain components (Transform, data records) have no
// life-cycle; Behaviour adds enabling and the engine's calls.
class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;
  bool CompareTag(TagId tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  // This component as a Behaviour, or null; cheaper than a dynamic_cast on the paths that sort an
  // object's components (activation, destruction).
  Behaviour* AsBehaviour();

  ~Component() override;

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class ObjectRegistry;
  friend class Behaviour;
  GameObject* gameObject_ = nullptr;
  uint32_t registryIndex_ = 0;
  bool isBehaviour_ = false;  // set by Behaviour's constructor
};

}  // namespace mtb
