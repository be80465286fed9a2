/*
 * Ties an object's lifetime to its handle and passes destruction, scene moves and template
 * building on to the engine. Construction takes a table slot and a serial; the destructor gives
 * the slot back. The Instantiate overloads all end in the one that runs the builder inside a build
 * batch.
 */
#include "platform/core/Object.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Prefab.h"
#include "platform/core/SceneRuntime.h"
#include "platform/core/Time.h"

namespace mtb {
namespace {
// Unlike a handle slot, a serial is not handed out again.
uint64_t g_nextSerial = 1;
}

Object::Object() : handle_(HandleTable::Acquire(this)), serial_(g_nextSerial++) {}

Object::~Object() { HandleTable::Release(handle_); }

void Object::Destroy(Object* object, float delaySeconds) {
  if (!object) return;
  Engine& engine = Engine::Current();
  if (delaySeconds > 0) {
    // Passes the handle, not the pointer, because the object may die by other means before the
    // delay ends.
    engine.scheduler().DestroyAt(Time::timeAsDouble() + delaySeconds, object->Handle());
    return;
  }
  engine.QueueDestroy(object);
}

void Object::DestroyImmediate(Object* object) {
  if (object) Engine::Current().DestroyNow(object);
}

void Object::DontDestroyOnLoad(Object* object) {
  GameObject* go = dynamic_cast<GameObject*>(object);
  if (!go) {
    if (auto* component = dynamic_cast<Component*>(object)) go = component->gameObject();
  }
  if (!go) return;
  Transform* root = go->transform()->root();
  SceneRuntime& scenes = Engine::Current().scenes();
  GameObject* rootObject = root->gameObject();
  // Already persistent, so it keeps its place instead of being removed and added again.
  if (rootObject->sceneHandle() == scenes.persistentHandle()) return;
  scenes.RemoveRoot(rootObject);
  scenes.AddRoot(rootObject, scenes.persistentHandle());
}

GameObject* Object::Instantiate(const Prefab& prefab) { return Instantiate(prefab, nullptr); }

GameObject* Object::Instantiate(const Prefab& prefab, Transform* parent) {
  if (!prefab.IsValid()) {
    Log::Error("Instantiate: the template '" + prefab.name + "' has no builder");
    return nullptr;
  }
  // Holds back Awake until the name and parent are set below, or longer if an outer batch is open.
  BuildBatch batch;
  GameObject* root = prefab.build();
  if (!root) {
    Log::Error("Instantiate: the template '" + prefab.name + "' built nothing");
    return nullptr;
  }
  root->SetName(prefab.name + "(Clone)");
  if (parent) root->transform()->SetParent(parent, false);
  return root;
}

GameObject* Object::Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
  BuildBatch batch;  // the pose is set before Awake runs, as the template's scripts expect
  // The inner call's batch nests in this one, so its end does not deliver Awake yet.
  GameObject* root = Instantiate(prefab, nullptr);
  if (!root) return nullptr;
  if (parent) root->transform()->SetParent(parent, false);
  root->transform()->SetPositionAndRotation(position, rotation);
  return root;
}

}  // namespace mtb
