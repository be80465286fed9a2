#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/HandleTable.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace mtb {

class GameObject;
class Transform;
struct Prefab;

// Base of everything the engine owns and game code refers to through Ref<T>.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  HandleTable::Handle Handle() const { return handle_; }
  // Unique for the whole run and growing with creation, so it also orders objects by age.
  uint64_t GetInstanceID() const { return serial_; }

  // Takes effect at the end of the frame (or after delaySeconds of game time): OnDisable and
  // OnDestroy run first. Destroying a GameObject destroys its children and components.
  static void Destroy(Object* object, float delaySeconds = 0.0f);
  static void DestroyImmediate(Object* object);
  // Moves the object's root to the scene that survives scene loads.
  static void DontDestroyOnLoad(Object* object);

  // Builds a fresh copy of a template; the copy's root is named "<template name>(Clone)".
  static GameObject* Instantiate(const Prefab& prefab);
  static GameObject* Instantiate(const Prefab& prefab, Transform* parent);
  static GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                                 Transform* parent = nullptr);

  // Components on active objects (or all with includeInactive), in creation order.
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

  bool IsDestroyQueued() const { return destroyQueued_; }

 protected:
  friend class Engine;
  friend class ObjectRegistry;
  bool destroyQueued_ = false;
  bool destroying_ = false;

 private:
  HandleTable::Handle handle_;
  uint64_t serial_;
};

}  // namespace mtb
