#pragma once
#include <functional>
#include <string>

namespace mtb {

class GameObject;

// A template: a named factory that builds a fresh hierarchy and returns its root. Object::Instantiate
// runs it in a build batch and names the copy "<name>(Clone)".
struct Prefab {
  std::string name;
  std::function<GameObject*()> build;

  bool IsValid() const { return static_cast<bool>(build); }
};

}  // namespace mtb
