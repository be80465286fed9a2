#pragma once
#include <nlohmann/json.hpp>

#include "content/race/RaceRun.h"

namespace mtb::app {

// How `mtb race` reports a race, in both of its modes.
nlohmann::ordered_json RaceResultJson(const RaceResult& result);  // {"bikes": [...], "race": {...}}
void PrintRaceTable(const RaceResult& result);                    // one row per bike, in finishing order
// To `places` decimals, so the JSON shows 1837.85 rather than 1837.8500000000001.
double Rounded(double value, int places);

}  // namespace mtb::app
