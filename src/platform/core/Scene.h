#pragma once
#include <string>
#include <vector>

namespace mtb {

class GameObject;

// A value handle to a loaded (or once loaded) scene.
struct Scene {
  int handle = 0;
  std::string name;

  bool IsValid() const { return handle != 0; }
  bool isLoaded() const;
  // Root objects in the order they became roots.
  std::vector<GameObject*> GetRootGameObjects() const;
  bool operator==(const Scene& other) const { return handle == other.handle; }
};

}  // namespace mtb
