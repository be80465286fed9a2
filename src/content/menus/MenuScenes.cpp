/*
 * Maps scene names to the functions that build them, so that a scene can be loaded by name.
 * Registering builds nothing: a builder runs when the scene manager calls its lambda.
 */
#include "content/menus/MenuScenes.h"

#include "kit/KitEnums.h"
#include "platform/core/SceneManager.h"

namespace mtb::menu_scenes {

void RegisterMenuScenes() {
  // Taking the name from the enum keeps it in step with code that picks a scene by its Scenes
  // value.
  SceneManager::Register(EnumName(Scenes::SplashScreen), [] { BuildSplashScreen(); });
  SceneManager::Register(EnumName(Scenes::LoadingScreen), [] { BuildLoadingScreen(); });
  SceneManager::Register(EnumName(Scenes::MainMenu), [] { BuildMainMenu(); });
  SceneManager::Register(EnumName(Scenes::LevelSelection), [] { BuildLevelSelection(); });
  SceneManager::Register(kTrelkMainMenu, [] { BuildTrelkMainMenu(); });
  SceneManager::Register(kLevel1, [] { BuildLevel1(); });
}

}  // namespace mtb::menu_scenes
