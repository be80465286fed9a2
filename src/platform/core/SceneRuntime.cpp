/*
 * Owns the loaded scenes and their root lists, and swaps scenes at the end of a frame. Requests
 * only record a name; EndOfFrame moves the first async operation along, then serves the plain
 * request. Both end in Load, which empties the old scenes, creates the new one, runs its builder
 * and raises the events in that order. Objects join and leave the root lists through AddRoot and
 * RemoveRoot while this goes on, so the loops here expect the lists to change under them.
 */
#include "platform/core/SceneRuntime.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/EngineStats.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

namespace mtb {
namespace {
// How many frames a background scene load takes to reach 0.9; long enough for a loading screen to
// show progress, short enough not to slow tests.
constexpr int kAsyncLoadFrames = 3;
}  // namespace

// Handles start at 1, leaving 0 for no scene. The untitled scene receives new roots until the
// first load unloads it.
SceneRuntime::SceneRuntime() {
  persistent_ = Create("DontDestroyOnLoad");
  active_ = Create("Untitled");
}

int SceneRuntime::Create(const std::string& name) {
  const int handle = nextHandle_++;
  scenes_[handle].name = name;
  return handle;
}

Scene SceneRuntime::Describe(int handle) const {
  auto it = scenes_.find(handle);
  return it == scenes_.end() ? Scene{} : Scene{handle, it->second.name};
}

void SceneRuntime::AddRoot(GameObject* root, int handle) {
  auto it = scenes_.find(handle);
  if (it == scenes_.end()) it = scenes_.find(active_);
  if (it == scenes_.end()) it = scenes_.find(persistent_);  // created while scenes are unloading
  it->second.roots.push_back(root);
  // Stores the scene really used, which may be a fallback, so that RemoveRoot searches the right
  // list.
  root->sceneHandle_ = it->first;
}

void SceneRuntime::RemoveRoot(GameObject* root) {
  auto it = scenes_.find(root->sceneHandle());
  if (it == scenes_.end()) return;
  auto& roots = it->second.roots;
  // Search from the back: a new object is usually parented right after it was created.
  auto found = std::find(roots.rbegin(), roots.rend(), root);
  // A reverse iterator's base is one element further on: for B in A, B, C, found.base() is C and
  // std::next(found).base() is B.
  if (found != roots.rend()) roots.erase(std::next(found).base());
}

const std::vector<GameObject*>* SceneRuntime::Roots(int handle) const {
  auto it = scenes_.find(handle);
  return it == scenes_.end() ? nullptr : &it->second.roots;
}

void SceneRuntime::RequestLoad(const std::string& name) {
  if (!SceneManager::IsRegistered(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return;
  }
  // A later request in the same frame replaces this one.
  pendingLoad_ = name;
}

std::shared_ptr<AsyncOperation> SceneRuntime::RequestLoadAsync(const std::string& name) {
  if (!SceneManager::IsRegistered(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered");
    return nullptr;
  }
  auto operation = std::make_shared<AsyncOperation>();
  pendingAsync_.push_back({name, operation});
  return operation;
}

void SceneRuntime::EndOfFrame() {
  if (!pendingAsync_.empty()) {
    // Only the front operation advances, so one that is held back from activating also holds up
    // those queued behind it.
    PendingAsync& next = pendingAsync_.front();
    AsyncOperation& op = *next.operation;
    // From 0 the steps give about 0.3, 0.6 and then 0.9; the small extra keeps rounding from
    // costing a fourth frame.
    op.progress_ = std::min(0.9f, op.progress_ + 0.9f / kAsyncLoadFrames + 1e-6f);
    if (op.progress_ >= 0.9f && op.allowSceneActivation_) {
      // Taken out of the list before loading, since a builder or handler may request another async
      // load and move the elements that next refers to.
      PendingAsync done = std::move(next);
      pendingAsync_.erase(pendingAsync_.begin());
      Load(done.name);
      done.operation->progress_ = 1.0f;
      done.operation->done_ = true;
      done.operation->completed.Invoke(done.operation.get());
    }
  }
  if (!pendingLoad_.empty()) {
    // Cleared before the load, so a scene requested by the builder stays pending for the next end
    // of frame.
    std::string name = std::move(pendingLoad_);
    pendingLoad_.clear();
    Load(name);
  }
}

void SceneRuntime::DestroyScene(int handle) {
  auto it = scenes_.find(handle);
  if (it == scenes_.end()) return;
  Engine& engine = Engine::Current();
  // Destroying an object can create or destroy others; keep going until the scene is empty.
  while (!it->second.roots.empty()) {
    GameObject* root = it->second.roots.front();
    engine.DestroyNow(root);
    // Looked up again because the destruction may have erased this scene. The loop ends only if
    // DestroyNow takes the root off the list.
    it = scenes_.find(handle);
    if (it == scenes_.end()) return;
  }
  scenes_.erase(it);
}

void SceneRuntime::Load(const std::string& name) {
  SceneManager::Builder builder = SceneManager::BuilderFor(name);
  if (!builder) return;
  static const int loading = EngineStats::Group("scene loading");
  EngineStats::Scope scope(loading);
  // Taken before unloading, while the scene still has an entry to read the name from.
  const Scene previous = Active();
  // Collected first because DestroyScene erases from the map being walked.
  std::vector<int> unload;
  for (const auto& [handle, data] : scenes_)
    if (handle != persistent_) unload.push_back(handle);
  for (int handle : unload) DestroyScene(handle);

  active_ = Create(name);
  // active_ already names the new scene, so roots that handlers create here land in it.
  sceneBuilding.Invoke(Active());
  building_ = active_;
  {
    BuildBatch batch;
    builder();
  }
  building_ = 0;
  const Scene loaded = Active();
  sceneLoaded.Invoke(loaded);
  activeSceneChanged.Invoke(previous, loaded);
}

void SceneRuntime::DestroyEverything() {
  pendingLoad_.clear();
  pendingAsync_.clear();
  // Handles go in ascending order, so the persistent scene, created first, is emptied first.
  std::vector<int> all;
  for (const auto& [handle, data] : scenes_) all.push_back(handle);
  for (int handle : all) DestroyScene(handle);
}

}  // namespace mtb
