/*
 * Keeps a process-wide table of scene builders by name and passes everything else on to the
 * SceneRuntime of the current engine. A load request only goes as far as the runtime here; the
 * runtime later fetches the builder back through BuilderFor. The two Scene queries at the end
 * tolerate having no engine, while the SceneManager calls that reach the runtime need a current
 * one.
 */
#include "platform/core/SceneManager.h"

#include <map>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneRuntime.h"

namespace mtb {
namespace {
// Created on first use, so registering from a static initializer in another source file works. The
// transparent comparator allows lookups by string_view.
std::map<std::string, SceneManager::Builder, std::less<>>& Builders() {
  static std::map<std::string, SceneManager::Builder, std::less<>> builders;
  return builders;
}
}  // namespace

// Registering a name again replaces its builder.
void SceneManager::Register(std::string name, Builder builder) { Builders()[std::move(name)] = std::move(builder); }

bool SceneManager::IsRegistered(std::string_view name) { return Builders().count(name) != 0; }

std::vector<std::string> SceneManager::RegisteredNames() {
  std::vector<std::string> names;
  for (const auto& [name, builder] : Builders()) names.push_back(name);
  return names;
}

// Returns a copy, so a builder that is replaced while it runs is not affected; an unknown name
// gives an empty function.
SceneManager::Builder SceneManager::BuilderFor(std::string_view name) {
  auto it = Builders().find(name);
  return it == Builders().end() ? Builder{} : it->second;
}

void SceneManager::LoadScene(std::string_view name) { Engine::Current().scenes().RequestLoad(std::string(name)); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  return Engine::Current().scenes().RequestLoadAsync(std::string(name));
}

Scene SceneManager::GetActiveScene() { return Engine::Current().scenes().Active(); }
Event<Scene, Scene>& SceneManager::activeSceneChanged() { return Engine::Current().scenes().activeSceneChanged; }
Event<Scene>& SceneManager::sceneLoaded() { return Engine::Current().scenes().sceneLoaded; }
Event<Scene>& SceneManager::sceneBuilding() { return Engine::Current().scenes().sceneBuilding; }

bool Scene::isLoaded() const {
  Engine* engine = Engine::TryCurrent();
  return engine && engine->scenes().IsLoaded(handle);
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  Engine* engine = Engine::TryCurrent();
  if (!engine) return {};
  const auto* roots = engine->scenes().Roots(handle);
  // A copy of the list, so the caller may create or destroy roots while walking it.
  return roots ? *roots : std::vector<GameObject*>{};
}

}  // namespace mtb
