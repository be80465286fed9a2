#pragma once

namespace mtb {

// The scenes around the race: the kit's splash, loading screen, main menu and level selection,
// and the game's own simpler front end "Trelk_MainMenu" with its level "_Level1". Each builder
// makes its scene in the running engine; RegisterMenuScenes registers them all by name.
namespace menu_scenes {

void BuildSplashScreen();
void BuildLoadingScreen();
void BuildMainMenu();
void BuildLevelSelection();
void BuildTrelkMainMenu();
void BuildLevel1();

void RegisterMenuScenes();

constexpr const char* kTrelkMainMenu = "Trelk_MainMenu";
constexpr const char* kLevel1 = "_Level1";
constexpr int kLevelButtons = 10;
constexpr const char* kLevel1Course = "meadow";  // level 1's course in assets/levels

}  // namespace menu_scenes
}  // namespace mtb
