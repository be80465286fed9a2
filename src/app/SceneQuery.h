#pragma once
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace mtb {
class GameObject;
}

namespace mtb::app {

// Finds scene objects by name or path and describes them, for scripts and bug reports. Both see
// the active scene and the objects that survive scene loads, inactive objects included.
class SceneQuery {
 public:
  // "Name": the first object of that name, depth first from the roots (the active scene's first,
  // then the persistent ones), an active one before an inactive one. "Start/Child/Grandchild" (an
  // optional leading slash) starts at any object named Start; each later name is a child of the
  // one before or, failing that, a descendant. Null when nothing matches.
  static GameObject* Find(std::string_view path);
  // "Root/Child/Object".
  static std::string PathOf(const GameObject* object);
  // name, path, active and, where present, text, textEnabled, interactable, sprite, fillAmount
  // (filled images), value (sliders), isOn (toggles); with children, its subtree.
  static nlohmann::ordered_json Describe(const GameObject* object, bool withChildren);
  // {"scene": name, "objects": [...], "persistent": [...]}.
  static nlohmann::ordered_json DumpScenes();
  // The object's own text label (UI text or a 3D text), else the first one below it.
  static const std::string* TextOf(const GameObject* object);
};

}  // namespace mtb::app
