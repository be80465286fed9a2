#pragma once
#include "content/bike/BikeTuning.h"
#include "content/kit/RiderRoster.h"

namespace mtb {

// How a rider's attributes (the bars of player selection, 0…100) change the bike the rider
// races. This is the one place they reach the bike; an attribute of 50 leaves the bike template
// as authored, and each step of 10 changes its value by 6 %:
//   Speed        → airRes:                 × (1.3 − 0.6 · speed / 100)     less drag, higher top speed
//   Acceleration → LegsPower:              × (0.7 + 0.6 · acceleration / 100)
//   Handling     → sideways tyre stiffness: × (0.7 + 0.6 · handling / 100)  grip in the bends
// Attributes are read by their bar's name ("Speed", "Acceleration", "Handling"); a roster
// without one of them leaves that value alone.
BikeTuning RiderBike(BikeTuning bike, const RiderRoster& roster, const RiderEntry& rider);

// The factor of one attribute: 1 at 50, 0.7 at 0, 1.3 at 100.
float AttributeFactor(int attribute);

}  // namespace mtb
