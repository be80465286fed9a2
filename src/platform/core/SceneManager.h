#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Event.h"
#include "platform/core/Scene.h"

namespace mtb {

// Scenes are C++ builder functions registered by name. Loading replaces every scene except the
// one holding DontDestroyOnLoad objects; it happens at the end of the current frame.
class SceneManager {
 public:
  using Builder = std::function<void()>;

  // Registration outlives engines: content registers its scenes once per process.
  static void Register(std::string name, Builder builder);
  static bool IsRegistered(std::string_view name);
  static std::vector<std::string> RegisteredNames();

  // Unknown names are logged errors; nothing changes.
  static void LoadScene(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);

  static Scene GetActiveScene();
  static Event<Scene, Scene>& activeSceneChanged();  // (previous, next)
  static Event<Scene>& sceneLoaded();
  // Raised when a load has unloaded the old scenes, just before the new one's builder runs.
  static Event<Scene>& sceneBuilding();

  static Builder BuilderFor(std::string_view name);
};

}  // namespace mtb
