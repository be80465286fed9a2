/*
 * Turns a rider's attribute values into multipliers on a copy of the bike's tuning, finding each
 * value by its label.
 */
#include "content/kit/RiderBike.h"

#include <algorithm>
#include <optional>
#include <string>

namespace mtb {
namespace {

// Empty when the label is unknown or the rider has no value at that index, which leaves the tuning
// unchanged.
std::optional<int> Attribute(const RiderRoster& roster, const RiderEntry& rider, const std::string& name) {
  for (size_t i = 0; i < roster.attributeNames.size() && i < rider.attributes.size(); ++i)
    if (roster.attributeNames[i] == name) return rider.attributes[i];
  return std::nullopt;
}

}  // namespace

// Clamping comes first, so 120 counts as 100 and gives 1.3.
float AttributeFactor(int attribute) { return 0.7f + 0.6f * static_cast<float>(std::clamp(attribute, 0, 100)) / 100.0f; }

BikeTuning RiderBike(BikeTuning bike, const RiderRoster& roster, const RiderEntry& rider) {
  // More speed means less drag: the factor runs the other way.
  if (auto speed = Attribute(roster, rider, "Speed")) bike.airRes *= 2.0f - AttributeFactor(*speed);
  // An acceleration of 80 gives 0.7 + 0.48 = 1.18 times the power.
  if (auto acceleration = Attribute(roster, rider, "Acceleration")) bike.LegsPower *= AttributeFactor(*acceleration);
  if (auto handling = Attribute(roster, rider, "Handling")) bike.sidewaysFriction.stiffness *= AttributeFactor(*handling);
  return bike;
}

}  // namespace mtb
