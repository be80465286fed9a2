/*
 * Finds objects in the running scenes by name or by slash path and describes them as JSON. A bare
 * name is searched through the tree of each root; a path is split and walked step by step from
 * every object that carries its first name. Objects queued for destruction are skipped along with
 * everything below them. Without a current engine the searches find nothing and the dump is an
 * empty object.
 */
#include "app/SceneQuery.h"

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneRuntime.h"
#include "platform/render/TextMesh.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace mtb::app {
namespace {

std::vector<GameObject*> Roots() {
  std::vector<GameObject*> roots;
  Engine* engine = Engine::TryCurrent();
  if (!engine) return roots;
  SceneRuntime& scenes = engine->scenes();
  // The active scene comes first, so of two equally named objects in the same active state its own
  // is found before a persistent one.
  for (const int handle : {scenes.Active().handle, scenes.persistentHandle()})
    if (const auto* list = scenes.Roots(handle))
      for (GameObject* root : *list)
        if (root && !root->IsDestroyQueued()) roots.push_back(root);
  return roots;
}

// Depth first, the object itself before its children and those in their order, so the first match
// in hierarchy order is returned.
GameObject* FindByName(GameObject* object, std::string_view name, bool activeOnly) {
  if (object->IsDestroyQueued()) return nullptr;
  if (object->name() == name && (!activeOnly || object->activeInHierarchy())) return object;
  for (Transform* child : object->transform()->children())
    if (GameObject* found = FindByName(child->gameObject(), name, activeOnly)) return found;
  return nullptr;
}

// Goes on below a match, so nested objects of the same name all become possible starts of a path.
// Inactive ones are collected too.
void CollectNamed(GameObject* object, std::string_view name, std::vector<GameObject*>& found) {
  if (object->IsDestroyQueued()) return;
  if (object->name() == name) found.push_back(object);
  for (Transform* child : object->transform()->children()) CollectNamed(child->gameObject(), name, found);
}

// The next step of a path below `at`: a child of that name, else a descendant; an active one
// before an inactive one, as a player would see it.
GameObject* Step(GameObject* at, std::string_view name) {
  // Holds the first child of that name and gives it up only for an active one when it is inactive
  // itself. Of an inactive, an active and another active child, the second is taken.
  GameObject* next = nullptr;
  for (Transform* child : at->transform()->children()) {
    GameObject* c = child->gameObject();
    if (c->name() == name && !c->IsDestroyQueued() && (!next || (!next->activeInHierarchy() && c->activeInHierarchy())))
      next = c;
  }
  if (next) return next;
  // Reached only when no direct child matched, so even an inactive child wins over an active
  // object deeper down. All branches are searched for an active match before the next loop settles
  // for an inactive one.
  for (Transform* child : at->transform()->children()) {
    if (child->gameObject()->IsDestroyQueued()) continue;
    if (GameObject* found = FindByName(child->gameObject(), name, true)) return found;
  }
  for (Transform* child : at->transform()->children()) {
    if (child->gameObject()->IsDestroyQueued()) continue;
    if (GameObject* found = FindByName(child->gameObject(), name, false)) return found;
  }
  return nullptr;
}

// The start already matches the first part, so the walk begins at index 1 and a path of one part
// returns the start itself. Each step's choice is final: when the next name is not found below it,
// the result is null and other branches are not tried.
GameObject* WalkPath(GameObject* start, const std::vector<std::string_view>& parts) {
  GameObject* at = start;
  for (size_t i = 1; i < parts.size() && at; ++i) at = Step(at, parts[i]);
  return at;
}

// Empty parts are dropped, so "/A//B/" gives "A" and "B". The parts are views into the caller's
// text and must not outlive it.
std::vector<std::string_view> SplitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  while (!path.empty()) {
    const size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    if (!part.empty()) parts.push_back(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return parts;
}

}  // namespace

GameObject* SceneQuery::Find(std::string_view path) {
  if (path.find('/') == std::string_view::npos) {
    const std::vector<GameObject*> roots = Roots();
    // The active pass covers every root before the inactive one begins, so an active object in a
    // later root wins over an inactive one in an earlier root.
    for (const bool activeOnly : {true, false})
      for (GameObject* root : roots)
        if (GameObject* found = FindByName(root, path, activeOnly)) return found;
    return nullptr;
  }
  const std::vector<std::string_view> parts = SplitPath(path);
  // A path made only of slashes has no parts, and parts.front() below needs one.
  if (parts.empty()) return nullptr;
  // The path may start at any object of its first name; the first full match that is active
  // wins, else the first match at all.
  std::vector<GameObject*> starts;
  for (GameObject* root : Roots()) CollectNamed(root, parts.front(), starts);
  GameObject* fallback = nullptr;
  for (GameObject* start : starts)
    if (GameObject* found = WalkPath(start, parts)) {
      if (found->activeInHierarchy()) return found;
      if (!fallback) fallback = found;
    }
  return fallback;
}

// Climbs the parents and puts each name in front. Names need not be unique, so Find on this path
// may return another object.
std::string SceneQuery::PathOf(const GameObject* object) {
  std::string path = object->name();
  for (const Transform* t = object->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
  return path;
}

// The object's own text comes before that of its children, and at each level Text before TextMesh;
// inactive children are searched too. The pointer leads into the component, so use it before that
// object is destroyed or its text changes.
const std::string* SceneQuery::TextOf(const GameObject* object) {
  if (const auto* text = object->GetComponent<Text>()) return &text->text();
  if (const auto* mesh = object->GetComponent<TextMesh>()) return &mesh->text();
  if (const auto* text = object->GetComponentInChildren<Text>(true)) return &text->text();
  if (const auto* mesh = object->GetComponentInChildren<TextMesh>(true)) return &mesh->text();
  return nullptr;
}

// Keys for text, controls and images are added only when the object has such a component, so a
// missing key means that there is none.
nlohmann::ordered_json SceneQuery::Describe(const GameObject* object, bool withChildren) {
  nlohmann::ordered_json node = nlohmann::ordered_json::object();
  node["name"] = object->name();
  node["path"] = PathOf(object);
  node["active"] = object->activeInHierarchy();
  // Takes only the object's own text, unlike TextOf: a label on a child appears in the child's
  // node.
  if (const auto* text = object->GetComponent<Text>()) {
    node["text"] = text->text();
    node["textEnabled"] = text->enabled();
  } else if (const auto* mesh = object->GetComponent<TextMesh>()) {
    node["text"] = mesh->text();
  }
  if (const auto* control = object->GetComponent<Selectable>()) node["interactable"] = control->IsInteractable();
  if (const auto* image = object->GetComponent<Image>()) {
    if (const Sprite* sprite = image->sprite()) node["sprite"] = sprite->name;
    if (image->type == Image::Type::Filled) node["fillAmount"] = image->fillAmount();
  }
  if (const auto* slider = object->GetComponent<Slider>()) node["value"] = slider->value();
  if (const auto* toggle = object->GetComponent<Toggle>()) node["isOn"] = toggle->isOn();
  if (withChildren) {
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (const Transform* child : object->transform()->children())
      if (!child->gameObject()->IsDestroyQueued()) children.push_back(Describe(child->gameObject(), true));
    // A node without children to list has no "children" key at all, not an empty array.
    if (!children.empty()) node["children"] = std::move(children);
  }
  return node;
}

nlohmann::ordered_json SceneQuery::DumpScenes() {
  nlohmann::ordered_json dump = nlohmann::ordered_json::object();
  Engine* engine = Engine::TryCurrent();
  if (!engine) return dump;
  SceneRuntime& scenes = engine->scenes();
  dump["scene"] = scenes.Active().name;
  // Both keys are written whenever there is an engine, as empty arrays when a scene has no roots
  // to show.
  for (const auto& [key, handle] : {std::pair{"objects", scenes.Active().handle}, std::pair{"persistent", scenes.persistentHandle()}}) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    if (const auto* roots = scenes.Roots(handle))
      for (const GameObject* root : *roots)
        if (root && !root->IsDestroyQueued()) list.push_back(Describe(root, true));
    dump[key] = std::move(list);
  }
  return dump;
}

}  // namespace mtb::app
