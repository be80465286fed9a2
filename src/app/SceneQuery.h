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
  // then the persistent ones), an active one before an inactive one. "Root/Child/Grandchild" (an
  // optional leading slash) walks from a root by name. Null when nothing matches.
  static GameObject* Find(std::string_view path);
  // "Root/Child/Object".
  static std::string PathOf(const GameObject* object);
  // Name, active flags, text, control kind and state of one object; with children, its subtree.
  static nlohmann::ordered_json Describe(const GameObject* object, bool withChildren);
  // {"scene": name, "objects": [...], "persistent": [...]}.
  static nlohmann::ordered_json DumpScenes();
  // The object's own text label (UI text or a 3D text), else the first one below it.
  static const std::string* TextOf(const GameObject* object);
};

}  // namespace mtb::app
