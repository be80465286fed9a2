#pragma once
#include <string>

#include "crosspromo/SharedEnums.h"

namespace mtb {

class Component;
class GameObject;
class PellixAds;

// How the views reach the rest of the monetization layer: the controller's cross-promotion
// component, its analytics reports, and the store page of a tapped advert.
class CrossPromoLink {
 public:
  static PellixAds* Controller();  // null when the controller has none
  static void ReportDisplayed(AdTypes kind, const std::string& appName);
  static void ReportClicked(AdTypes kind, const std::string& appName);
  // Opens the store page through the safe open-URL call (a refused address is logged), then
  // reports the click either way.
  static void OpenStorePage(AdTypes kind, const std::string& appURL, const std::string& appName);
  // The whole advert a view belongs to: the root of the template copy it was built in.
  static GameObject* AdvertRoot(Component* view);
};

}  // namespace mtb
