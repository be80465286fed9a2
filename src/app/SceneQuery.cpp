#include "app/SceneQuery.h"

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneRuntime.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/Button.h"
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
  for (const int handle : {scenes.Active().handle, scenes.persistentHandle()})
    if (const auto* list = scenes.Roots(handle))
      for (GameObject* root : *list)
        if (root && !root->IsDestroyQueued()) roots.push_back(root);
  return roots;
}

GameObject* FindByName(GameObject* object, std::string_view name, bool activeOnly) {
  if (object->IsDestroyQueued()) return nullptr;
  if (object->name() == name && (!activeOnly || object->activeInHierarchy())) return object;
  for (Transform* child : object->transform()->children())
    if (GameObject* found = FindByName(child->gameObject(), name, activeOnly)) return found;
  return nullptr;
}

GameObject* WalkPath(GameObject* root, const std::vector<std::string_view>& parts) {
  if (root->name() != parts.front()) return nullptr;
  GameObject* at = root;
  for (size_t i = 1; i < parts.size() && at; ++i) {
    GameObject* next = nullptr;
    for (Transform* child : at->transform()->children())
      if (child->gameObject()->name() == parts[i] && !child->gameObject()->IsDestroyQueued()) {
        // Prefer an active child of that name, as a player would see it.
        if (!next || (!next->activeInHierarchy() && child->gameObject()->activeInHierarchy())) next = child->gameObject();
      }
    at = next;
  }
  return at;
}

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
    for (const bool activeOnly : {true, false})
      for (GameObject* root : roots)
        if (GameObject* found = FindByName(root, path, activeOnly)) return found;
    return nullptr;
  }
  const std::vector<std::string_view> parts = SplitPath(path);
  if (parts.empty()) return nullptr;
  GameObject* fallback = nullptr;
  for (GameObject* root : Roots())
    if (GameObject* found = WalkPath(root, parts)) {
      if (found->activeInHierarchy()) return found;
      if (!fallback) fallback = found;
    }
  return fallback;
}

std::string SceneQuery::PathOf(const GameObject* object) {
  std::string path = object->name();
  for (const Transform* t = object->transform()->parent(); t; t = t->parent()) path = t->gameObject()->name() + "/" + path;
  return path;
}

const std::string* SceneQuery::TextOf(const GameObject* object) {
  if (const auto* text = object->GetComponent<Text>()) return &text->text();
  if (const auto* mesh = object->GetComponent<TextMesh>()) return &mesh->text();
  if (const auto* text = object->GetComponentInChildren<Text>(true)) return &text->text();
  if (const auto* mesh = object->GetComponentInChildren<TextMesh>(true)) return &mesh->text();
  return nullptr;
}

nlohmann::ordered_json SceneQuery::Describe(const GameObject* object, bool withChildren) {
  nlohmann::ordered_json node = nlohmann::ordered_json::object();
  node["name"] = object->name();
  node["active"] = object->activeInHierarchy();
  node["activeSelf"] = object->activeSelf();
  if (const auto* text = object->GetComponent<Text>()) node["text"] = text->text();
  else if (const auto* mesh = object->GetComponent<TextMesh>()) node["text"] = mesh->text();
  if (const auto* control = object->GetComponent<Selectable>()) {
    if (const auto* slider = dynamic_cast<const Slider*>(control)) {
      node["control"] = "Slider";
      node["value"] = slider->value();
    } else if (const auto* toggle = dynamic_cast<const Toggle*>(control)) {
      node["control"] = "Toggle";
      node["isOn"] = toggle->isOn();
    } else {
      node["control"] = dynamic_cast<const Button*>(control) ? "Button" : "Selectable";
    }
    node["interactable"] = control->IsInteractable();
  }
  if (withChildren) {
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (const Transform* child : object->transform()->children())
      if (!child->gameObject()->IsDestroyQueued()) children.push_back(Describe(child->gameObject(), true));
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
