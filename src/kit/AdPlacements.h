#pragma once
#include "crosspromo/SharedEnums.h"

namespace mtb {

// Whether and how one screen shows adverts; authored in the kit settings, replaced from the
// product server by the project sync.
struct AdPlacements {
  bool Use = false;  // the screen shows a network advert
  PlacementNames PlacementName = PlacementNames::MainMenu;
  PlacementTypes PlacementType = PlacementTypes::Network;

  AdPlacements() = default;
  AdPlacements(bool use, PlacementNames placementName, PlacementTypes placementType)
      : Use(use), PlacementName(placementName), PlacementType(placementType) {}
  bool operator==(const AdPlacements&) const = default;
};

}  // namespace mtb
