#pragma once
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"

namespace mtb {

// The groups of panels the game's own front end shows one at a time.
enum class ScreenType : int32_t { MainMenu = 0, PlayerSlection = 1, LevelLoading = 2 };

struct UIScreen {
  mtb::ScreenType ScreenType = mtb::ScreenType::MainMenu;
  Ref<GameObject> screen;
};

// The game's own screen switcher: shows every panel of the current group and hides the rest
// (several panels may share a group; a group no panel has leaves them all hidden).
class UI final : public Behaviour {
 public:
  ScreenType currentState = ScreenType::MainMenu;
  std::vector<UIScreen> screens;

  void Start() override;
  void ChangeMenuState(ScreenType state);

 private:
  void ShowCurrent();
};

}  // namespace mtb
