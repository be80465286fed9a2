#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace mtb {

// One request the game made of an outside service: the operating system's native services
// ("native": Alert, Share, ReviewPrompt, OpenURL, ScheduleNotification, …) or the advert and
// analytics layer ("ads": ShowAds, ShowBanner, SceneLoadEvent, …).
struct ServiceCall {
  std::string service;
  std::string op;
  std::string arg;     // a placement, scene name, level, address or message; "" when none
  std::string scene;   // the active scene when the call was made
  double realTime = 0; // seconds of real time since the engine started
};

// Every service call of this run in order, whatever backend served it, so that tests and
// scripts can check what a screen asked for. Cleared for every new engine.
class ServiceCalls {
 public:
  static void Record(std::string_view service, std::string_view op, std::string_view arg = {});
  static const std::vector<ServiceCall>& All();
};

}  // namespace mtb
