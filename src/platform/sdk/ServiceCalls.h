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

// The service calls of this run in order (the newest kCapacity of them), whatever backend served
// them, so that tests and scripts can check what a screen asked for. Cleared for every new engine.
// The record is bounded because a long session makes calls without end (every scene load does).
class ServiceCalls {
 public:
  static void Record(std::string_view service, std::string_view op, std::string_view arg = {});
  static const std::vector<ServiceCall>& All();
  // Calls recorded in this run so far, including those the bound has dropped: a mark taken from it
  // stays valid when older calls go (the index of a call in All() is its number minus Dropped()).
  static size_t Recorded();
  static size_t Dropped();

  static constexpr size_t kCapacity = 2000;
};

}  // namespace mtb
