#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/AdPlacements.h"

namespace mtb {

// The advert and analytics requests the kit's screens make: the ads facade's operations that
// the level controller and the selection screens call. The ads layer builds on the kit (it reads
// the kit settings and the save record), so the kit cannot call it directly: the ads layer
// installs its facade here when it starts. Until one is installed a request goes nowhere.
// Every request is recorded either way, so tests and headless runs can see what a screen asked.
class KitAds {
 public:
  class Facade {
   public:
    virtual ~Facade() = default;
    virtual void ShowAds(const AdPlacements& placement) = 0;
    virtual void ShowBanner(PlacementNames name) = 0;
    virtual void HideBanner() = 0;
    virtual void SceneLoadEvent(const std::string& sceneName) = 0;
    virtual void LevelStartEvent(int32_t levelIndex) = 0;
    virtual void LevelCompletedEvent(int32_t levelIndex) = 0;
    virtual void LevelFailedEvent(int32_t levelIndex) = 0;
  };

  static void ShowAds(const AdPlacements& placement);
  static void ShowBanner(PlacementNames name);
  static void HideBanner();
  static void SceneLoadEvent(const std::string& sceneName);
  static void LevelStartEvent(int32_t levelIndex);
  static void LevelCompletedEvent(int32_t levelIndex);
  static void LevelFailedEvent(int32_t levelIndex);

  // Stays installed for the rest of the process (null uninstalls).
  static void Install(std::unique_ptr<Facade> facade);

  // The requests of this run, one line each: "ShowAds LevelComplete", "ShowBanner MainMenu",
  // "HideBanner", "SceneLoadEvent GamePlay", "LevelStartEvent 3", "LevelCompletedEvent 3",
  // "LevelFailedEvent 3". Cleared for every new engine.
  static const std::vector<std::string>& Requests();
};

}  // namespace mtb
