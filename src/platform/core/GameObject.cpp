/*
 * Builds and tears down scene objects, keeps their active state in step with the hierarchy, and
 * looks objects up by name, path or tag. Create registers an object and links it to a parent
 * Transform or to a scene's roots; the destructor takes it apart again, children first. A change
 * of active state goes from SetActive to PropagateActive, which rewrites the cached flags of the
 * subtree and then syncs the affected behaviours with the registry. The scratch buffers for this
 * are shared by all objects and picked by nesting depth.
 */
#include "platform/core/GameObject.h"

#include <algorithm>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/SceneRuntime.h"
#include "platform/core/Tags.h"
#include "platform/math/LayerMask.h"

namespace mtb {

GameObject::GameObject(std::string name) : name_(std::move(name)) {
  transform_.gameObject_ = this;
  // Room for the Transform and the few components most objects get, so that adding them does not
  // grow the list one step at a time.
  components_.reserve(kComponentsReserved);
  components_.push_back(&transform_);
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  auto* object = new GameObject(std::move(name));
  ObjectRegistry& registry = ObjectRegistry::Current();
  registry.Register(object);
  registry.Register(&object->transform_, 0, false);
  // A child takes over its parent's effective state, which is enough because its own activeSelf_
  // starts true. It joins no root list: its scene is found through its topmost ancestor.
  if (parent) {
    object->transform_.parent_ = parent;
    parent->children_.push_back(&object->transform_);
    object->activeInHierarchy_ = parent->gameObject()->activeInHierarchy();
  } else {
    SceneRuntime& scenes = Engine::Current().scenes();
    scenes.AddRoot(object, scenes.TargetForNewRoots());
  }
  return object;
}

// Each child's destructor erases its Transform from this object's children_, and that is what ends
// the first loop.
GameObject::~GameObject() {
  while (!transform_.children_.empty()) delete transform_.children_.back()->gameObject();
  // Stops before index 0, the Transform, which is a member and must not be deleted. With three
  // entries this deletes [2], then [1].
  for (size_t i = components_.size(); i-- > 1;) delete components_[i];
  components_.resize(1);
  if (Transform* parent = transform_.parent_) {
    auto& siblings = parent->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), &transform_));
    transform_.parent_ = nullptr;
  } else if (Engine* engine = Engine::TryCurrent()) {
    engine->scenes().RemoveRoot(this);
  }
  ObjectRegistry::Current().Unregister(this);
}

int GameObject::sceneHandle() const {
  const GameObject* top = this;
  while (top->transform_.parent_) top = top->transform_.parent_->gameObject();
  return top->sceneHandle_;
}

const std::string& GameObject::tag() const { return Tags::Name(tag_); }
void GameObject::SetTag(std::string_view tag) { tag_ = Tags::Intern(tag); }
// Compares the text itself, so asking about a tag does not intern it.
bool GameObject::CompareTag(std::string_view tag) const { return Tags::Name(tag_) == tag; }

void GameObject::SetLayer(int layer) {
  // A value outside 0 to 31 leaves the old layer in place.
  if (layer >= 0 && layer < 32) layer_ = static_cast<uint8_t>(layer);
}

// The owner and the list entry are set before the registry sees the component, so whatever Sync
// sets off can already reach the object and find the component on it. The cast relies on
// isBehaviour being true just for types derived from Behaviour, as AddComponent ensures.
void GameObject::Attach(Component* component, uint8_t callbacks, bool isBehaviour) {
  component->gameObject_ = this;
  components_.push_back(component);
  ++componentsVersion_;
  ObjectRegistry& registry = ObjectRegistry::Current();
  registry.Register(component, callbacks, isBehaviour);
  if (isBehaviour) registry.Sync(static_cast<Behaviour*>(component));
}

// Takes the component off the list without freeing it; the others keep their order.
void GameObject::Detach(Component* component) {
  auto it = std::find(components_.begin(), components_.end(), component);
  if (it != components_.end()) components_.erase(it);
  ++componentsVersion_;
}

void GameObject::RefreshActiveInHierarchy(bool parentActive, std::vector<GameObject*>& changed) {
  const bool active = parentActive && activeSelf_;
  // Descendants depend on this object only through its effective state, so if that stays the same
  // the whole subtree does. An object switched off by its own flag therefore shields its children
  // from changes above it.
  if (active == activeInHierarchy_) return;
  activeInHierarchy_ = active;
  changed.push_back(this);
  for (Transform* child : transform_.children_) child->gameObject()->RefreshActiveInHierarchy(active, changed);
}

namespace {

// Buffers for PropagateActive, one set per nesting level (an OnEnable may activate other objects),
// kept so that switching objects on and off during play allocates nothing once they have grown.
struct ActivationScratch {
  std::vector<GameObject*> changed;
  std::vector<Ref<Behaviour>> behaviours;
};
std::vector<std::unique_ptr<ActivationScratch>> activationScratch;
size_t activationDepth = 0;

}  // namespace

void GameObject::PropagateActive(bool parentActive) {
  // Depth 0 uses set 0, and a call made from inside it uses set 1. The sets sit behind unique_ptr,
  // so the outer call's reference stays valid when a nested call grows this vector.
  if (activationDepth == activationScratch.size()) activationScratch.push_back(std::make_unique<ActivationScratch>());
  ActivationScratch& scratch = *activationScratch[activationDepth];
  ++activationDepth;
  // Gives the level back on every way out, including an exception.
  struct Leave {
    ~Leave() { --activationDepth; }
  } leave;
  scratch.changed.clear();
  scratch.behaviours.clear();
  // The flags of the whole subtree are settled before the first Sync, so a callback sees a
  // consistent hierarchy. Parents come before their children in the list.
  RefreshActiveInHierarchy(parentActive, scratch.changed);
  for (GameObject* object : scratch.changed)
    for (Component* c : object->components_)
      if (Behaviour* b = c->AsBehaviour()) scratch.behaviours.emplace_back(b);
  scratch.changed.clear();
  if (!scratch.behaviours.empty()) {
    Engine& engine = Engine::Current();
    ObjectRegistry& registry = engine.registry();
    // A callback may destroy objects further down the list, so each behaviour is held by a Ref and
    // looked up again just before use.
    for (const Ref<Behaviour>& ref : scratch.behaviours) {
      Behaviour* b = ref.Get();
      if (!b) continue;
      // Reads the flag afresh, since an earlier callback may have switched the object back.
      if (!b->gameObject()->activeInHierarchy()) engine.coroutines().StopAll(b);
      registry.Sync(b);
    }
  }
  scratch.behaviours.clear();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* parent = transform_.parent_;
  // A root counts as having an active parent. Under an inactive parent just activeSelf_ changes:
  // the effective state stays false, so no behaviour is synced.
  PropagateActive(parent ? parent->gameObject()->activeInHierarchy_ : true);
}

namespace {

// For "Canvas/Panel/Button" the root must be named "Canvas" and "Panel/Button" is looked up below
// it. If that fails, the search goes on to the next root, as several may share a name.
GameObject* FindByPath(const std::vector<GameObject*>& roots, std::string_view path) {
  const size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (GameObject* root : roots) {
    if (!root || !root->activeInHierarchy() || root->name() != first) continue;
    if (slash == std::string_view::npos) return root;
    Transform* found = root->transform()->Find(path.substr(slash + 1));
    if (found && found->gameObject()->activeInHierarchy()) return found->gameObject();
  }
  return nullptr;
}

}  // namespace

GameObject* GameObject::Find(std::string_view nameOrPath) {
  if (nameOrPath.empty()) return nullptr;
  std::string_view path = nameOrPath;
  if (path.front() == '/') path.remove_prefix(1);
  if (path.find('/') != std::string_view::npos) {
    SceneRuntime& scenes = Engine::Current().scenes();
    // Paths are searched in the active scene first, then in the persistent one. A plain name is
    // instead matched against every registered object, at any depth.
    for (int handle : {scenes.Active().handle, scenes.persistentHandle()})
      if (const auto* roots = scenes.Roots(handle))
        if (GameObject* found = FindByPath(*roots, path)) return found;
    return nullptr;
  }
  for (GameObject* object : ObjectRegistry::Current().objects())
    if (object && !object->IsDestroyQueued() && object->activeInHierarchy() && object->name_ == path) return object;
  return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
  // The tag becomes an id once, so the loop compares integers rather than strings.
  const uint16_t id = Tags::Intern(tag);
  for (GameObject* object : ObjectRegistry::Current().objects())
    if (object && !object->IsDestroyQueued() && object->activeInHierarchy() && object->tag_ == id) return object;
  return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  const uint16_t id = Tags::Intern(tag);
  std::vector<GameObject*> found;
  for (GameObject* object : ObjectRegistry::Current().objects())
    if (object && !object->IsDestroyQueued() && object->activeInHierarchy() && object->tag_ == id)
      found.push_back(object);
  return found;
}

}  // namespace mtb
