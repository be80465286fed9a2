#pragma once
#include <nlohmann/json.hpp>

namespace mtb::app {

// `mtb race --stats`: the engine's counters switched on for the run (off again when this ends),
// every race component and engine system given its part of the game, and the shares printed
// after the result.
class RaceStatsRun {
 public:
  explicit RaceStatsRun(bool on);
  ~RaceStatsRun();
  RaceStatsRun(const RaceStatsRun&) = delete;
  RaceStatsRun& operator=(const RaceStatsRun&) = delete;
  bool on() const { return on_; }

 private:
  bool on_;
};
nlohmann::ordered_json RaceStatsJson();  // {"wallSeconds", "frames", "allocationsPerFrame", "shares": {...}}
void PrintRaceStats();
}  // namespace mtb::app
