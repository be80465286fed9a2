/*
 * Formats a race result for programs as JSON and for people as a fixed-width table. Both forms
 * take their rows from the same sort, so their order agrees. The JSON carries numbers rounded
 * beforehand, while the table leaves rounding to printf.
 */
#include "app/RaceReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace mtb::app {

// Scales up, rounds halves away from zero and scales back: 1837.8519 to 2 places becomes
// 183785.19, then 183785, then 1837.85.
double Rounded(double value, int places) {
  const double scale = std::pow(10.0, places);
  return std::round(value * scale) / scale;
}

namespace {

// The bikes in finishing order (equal places in grid order).
std::vector<const RaceBikeResult*> InFinishingOrder(const RaceResult& result) {
  // The rows point into result.bikes, so they must not outlive the result or a change to that
  // vector.
  std::vector<const RaceBikeResult*> rows;
  for (const RaceBikeResult& b : result.bikes) rows.push_back(&b);
  std::stable_sort(rows.begin(), rows.end(), [](const RaceBikeResult* a, const RaceBikeResult* b) { return a->pos < b->pos; });
  return rows;
}

}  // namespace

nlohmann::ordered_json RaceResultJson(const RaceResult& result) {
  nlohmann::ordered_json bikes = nlohmann::ordered_json::array();
  for (const RaceBikeResult* row : InFinishingOrder(result)) {
    const RaceBikeResult& b = *row;
    // A braced list becomes a JSON object only while every element is a pair that starts with a
    // string. One entry of another shape would turn the whole row into an array.
    bikes.push_back({{"name", b.name}, {"ai", b.ai}, {"pos", b.pos}, {"label", b.label},
                     {"completionTime", b.completionTime},
                     {"completionSeconds", Rounded(b.completionSeconds, 2)}, {"finished", b.finished},
                     {"distance", Rounded(b.distance, 2)}, {"crashes", b.crashes}, {"respawns", b.respawns},
                     {"restarts", b.restarts}});
  }
  nlohmann::ordered_json out;
  out["bikes"] = bikes;
  out["race"] = {{"clock", Rounded(result.clock, 2)},
                 {"checkpointsPassed", result.checkpointsPassed},
                 {"checkpointsTotal", result.checkpointsTotal},
                 {"win", result.win},
                 {"coinGain", Rounded(result.coinGain, 2)},
                 {"bonus", result.bonus}};
  return out;
}

// The header and row formats share their column widths, so change both together.
void PrintRaceTable(const RaceResult& result) {
  // "time" is the race clock (five per second of game time, truncated), "seconds" the same in
  // game time, to the frame.
  std::printf("%-16s %-6s %4s %-6s %8s %8s %8s %9s %7s %8s %8s\n", "bike", "rider", "pos", "label", "time", "seconds",
              "finished", "distance", "crashes", "respawns", "restarts");
  for (const RaceBikeResult* b : InFinishingOrder(result))
    std::printf("%-16s %-6s %4d %-6s %8d %8.2f %8s %9.1f %7d %8d %8d\n", b->name.c_str(), b->ai ? "AI" : "player", b->pos,
                b->label.c_str(), b->completionTime, b->completionSeconds, b->finished ? "yes" : "no",
                b->distance, b->crashes, b->respawns, b->restarts);
  // `decided` is tested before `win`, so a race without an outcome is not printed as a loss.
  std::printf("race clock %.1f (%.1f s of game time), checkpoints %d/%d, %s, race coin gain %.1f (from the bonus %.0f "
              "and the clock at the player's finish)\n",
              result.clock, result.gameSeconds, result.checkpointsPassed, result.checkpointsTotal,
              !result.decided ? "not decided" : (result.win ? "win" : "loss"), result.coinGain, result.bonus);
}

}  // namespace mtb::app
