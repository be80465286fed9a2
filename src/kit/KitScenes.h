#pragma once
#include <string>

namespace mtb {

// Every kit screen changes scenes through the screen fader. Without one (a scene run on its own)
// the scene is loaded at once, with a logged error.
void LoadSceneThroughFader(const std::string& sceneName);

}  // namespace mtb
