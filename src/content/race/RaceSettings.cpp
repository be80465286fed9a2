/*
 * Turns a level's "race" block into checked settings and works out where each rival stands on the
 * grid. Read gathers problems from the nested player, opponent and grid blocks into the race block
 * and tests that once at the end, so a caller gets either complete settings or an error text.
 * Checks that combine several values wait for ok(), so they do not judge what a failed read left
 * behind.
 */
#include "content/race/RaceSettings.h"

#include <cmath>

#include "content/levels/JsonFields.h"
#include "content/levels/LevelFile.h"
#include "platform/math/Mathf.h"

namespace mtb {
namespace {

// Names as the asset loader accepts them, checked here so the message points at the race block.
bool IsAssetName(const std::string& name) {
  return !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_") == std::string::npos;
}

}  // namespace

std::optional<RaceSettings> RaceSettings::Read(const LevelFile& level, std::string& error) {
  JsonFields root(level.source, level.file);
  auto race = root.Object("race", true);
  if (!race) {
    error = root.error();
    return std::nullopt;
  }
  RaceSettings s;
  // With 5 waypoints last is 4, so startingIndex may be 0 to 3, which leaves a waypoint for the
  // finish. With a single waypoint both indices can only be 0, and the order check below refuses
  // the race.
  const int last = static_cast<int>(level.waypoints.size()) - 1;
  s.startingIndex = race->Integer("startingIndex", 0, 0, std::max(last - 1, 0));
  s.lastIndex = race->Integer("lastIndex", last, 0, last);
  if (race->ok() && s.lastIndex <= s.startingIndex) race->Fail("lastIndex", "must come after startingIndex");
  // The finish ends the race only after the last checkpoint: a race without one never ends.
  bool checkpoint = false;
  // Testing ok() in the loop condition keeps indices that failed their checks from reaching the
  // waypoint array.
  for (int i = s.startingIndex; race->ok() && i <= s.lastIndex; ++i) checkpoint |= level.waypoints[static_cast<size_t>(i)].checkpoint;
  if (race->ok() && !checkpoint)
    race->Fail("lastIndex", "no waypoint from startingIndex to lastIndex has a checkpoint, so the race could never end");
  s.countdownSeconds = race->Number("countdown", 10.0f, 0, 600);
  s.bonus = race->Number("bonus", 2000.0f, 0, 1e7f);
  // Stays empty when the key is missing instead of taking the default of 1, because an absent
  // level has its own meaning.
  if (race->Has("level")) s.level = race->Integer("level", 1, 1, 1000);
  if (auto player = race->Object("player", false)) {
    s.playerName = player->String("name", s.playerName);
    s.playerBike = player->String("bike", s.playerBike);
    if (player->ok() && !IsAssetName(s.playerBike)) player->Fail("bike", "expected a bike name");
    race->Absorb(*player);
  }
  for (JsonFields& o : race->Objects("opponents", false)) {
    OpponentSettings opponent;
    opponent.name = o.String("name");
    opponent.bike = o.String("bike", opponent.bike);
    if (o.ok() && opponent.name.empty()) o.Fail("name", "must not be empty");
    if (o.ok() && !IsAssetName(opponent.bike)) o.Fail("bike", "expected a bike name");
    race->Absorb(o);
    s.opponents.push_back(opponent);
  }
  if (race->ok() && static_cast<int>(s.opponents.size()) > kMaxOpponents)
    race->Fail("opponents", "at most " + std::to_string(kMaxOpponents) + " riders");
  if (auto grid = race->Object("grid", false)) {
    s.grid.columns = grid->Integer("columns", s.grid.columns, 1, 16);
    s.grid.rowSpacing = grid->Number("rowSpacing", s.grid.rowSpacing, 1, 50);
    s.grid.columnSpacing = grid->Number("columnSpacing", s.grid.columnSpacing, 1, 50);
    s.grid.behindStart = grid->Number("behindStart", s.grid.behindStart, 1, 100);
    s.grid.shuffle = grid->Bool("shuffle", false);
    race->Absorb(*grid);
  }
  s.gateSize = race->Vector("gateSize", s.gateSize);
  if (race->ok() && (s.gateSize.x <= 0 || s.gateSize.y <= 0 || s.gateSize.z <= 0))
    race->Fail("gateSize", "must be positive");
  if (!race->ok()) {
    error = race->error();
    return std::nullopt;
  }
  return s;
}

// Slots fill a row before moving back. With the default grid, slot 4 is row 1, column 1: across is
// (1 - 1) * 2.5 = 0 and back is 6 + 1 * 4 = 10 m. Two columns would give -1.25 and 1.25, so a full
// row stays centred for even counts too.
Vector3 RaceSettings::GridSlot(int k, const Vector3& start, float yawDegrees) const {
  const float yaw = yawDegrees * Mathf::Deg2Rad;
  // Yaw 0 faces +z with +x on the right; yaw 90 faces +x. Both axes have y 0, so a slot keeps the
  // start's height.
  const Vector3 forward(std::sin(yaw), 0, std::cos(yaw));
  const Vector3 right(std::cos(yaw), 0, -std::sin(yaw));
  const int row = k / grid.columns;
  const int column = k % grid.columns;
  const float across = (static_cast<float>(column) - static_cast<float>(grid.columns - 1) / 2) * grid.columnSpacing;
  const float back = grid.behindStart + static_cast<float>(row) * grid.rowSpacing;
  return start - forward * back + right * across;
}

}  // namespace mtb
