#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Event.h"
#include "platform/core/Scene.h"

namespace mtb {

class GameObject;

// The engine's scene state behind SceneManager: which scenes are loaded, their root objects, and
// the loads waiting for the end of the frame.
class SceneRuntime {
 public:
  SceneRuntime();

  Scene Active() const { return Describe(active_); }
  Scene Describe(int handle) const;
  int persistentHandle() const { return persistent_; }
  bool IsLoaded(int handle) const { return scenes_.count(handle) != 0; }
  // New roots go to the scene being built, else the active scene.
  int TargetForNewRoots() const { return building_ ? building_ : active_; }

  void AddRoot(GameObject* root, int handle);
  void RemoveRoot(GameObject* root);
  const std::vector<GameObject*>* Roots(int handle) const;

  void RequestLoad(const std::string& name);
  std::shared_ptr<AsyncOperation> RequestLoadAsync(const std::string& name);
  void EndOfFrame();
  void DestroyEverything();

  Event<Scene, Scene> activeSceneChanged;
  Event<Scene> sceneLoaded;
  Event<Scene> sceneBuilding;  // the old scenes are gone, the new one is empty and about to be built

 private:
  struct SceneData {
    std::string name;
    std::vector<GameObject*> roots;
  };
  struct PendingAsync {
    std::string name;
    std::shared_ptr<AsyncOperation> operation;
  };

  int Create(const std::string& name);
  void DestroyScene(int handle);
  void Load(const std::string& name);

  std::map<int, SceneData> scenes_;
  int nextHandle_ = 1;
  int active_ = 0;
  int persistent_ = 0;
  int building_ = 0;
  std::string pendingLoad_;
  std::vector<PendingAsync> pendingAsync_;
};

}  // namespace mtb
