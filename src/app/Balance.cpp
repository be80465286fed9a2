/*
 * Plays seeded races without a window and condenses them into figures per level. RunBalanceRace
 * checks the level, its rider and bike, builds the race, steps the engine one frame at a time
 * while it watches each bike, and fills a BalanceRace from what it saw and from the race's own
 * summary. Json and FromJson carry that record as text and must agree on the key names.
 * LevelBalance::Of then folds the records of one level together, with Percentile supplying the
 * medians and the 90th percentile.
 */
#include "app/Balance.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/HeadlessGame.h"
#include "bike/bicycle_code.h"
#include "content/bike/BikeTuning.h"
#include "content/kit/LevelCatalogue.h"
#include "content/kit/RiderBike.h"
#include "content/kit/RiderRoster.h"
#include "content/race/RaceRun.h"
#include "content/race/RaceScene.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "race/MTBManager.h"

namespace mtb::app {
namespace {

constexpr float kStuckKmh = 2;
constexpr float kStartFinishMetres = 25;  // standing near the start or finish line is not being stuck
constexpr double kSlowestKmh = 8;          // a race this slow is given up

// What the level controller would pay for a win `secondsLeft` before its time limit, plus the
// race's coin gain on every coin line, as the kit does.
int CoinsFor(const KitLevel& kit, std::optional<int> limit, double secondsLeft, float coinGain) {
  // With a limit of 120 s and 45 s left this is 37.5. Without a limit, or with one of 0, it is 0,
  // which also avoids the division by zero.
  const float percent = limit && *limit > 0 ? std::clamp(static_cast<float>(secondsLeft) / static_cast<float>(*limit) * 100.0f, 0.0f, 100.0f) : 0.0f;
  // Whole percents are compared, so 37.5 counts as 37 and cannot fall between a range that ends at
  // 37 and one that starts at 38.
  const float p = std::trunc(percent);
  int coins = 0;
  int reward = 0;  // carried over from line to line when no condition matches, as the kit does
  for (const RewardData& line : kit.rewards) {
    // There is no early exit: when ranges overlap, the last matching condition sets the reward.
    for (const RewardInfo& c : line.RewardConditions)
      if (c.MinMaxTime.x <= p && p <= c.MinMaxTime.y) reward = c.RewardAmount;
    // A line of another currency adds no coins, yet its match above still changes the reward
    // carried to the next line. The gain is cut to a whole number first, so 3.9 adds 3 on each
    // coin line.
    if (line.RewardType == CurrencyTypes::Coins) coins += reward + static_cast<int>(std::trunc(coinGain));
  }
  return coins;
}

}  // namespace

nlohmann::json BalanceRace::Json() const {
  return {{"rivals", rivals},       {"rivalsFinished", rivalsFinished}, {"playerFinished", playerFinished},
          {"win", win},             {"playerSeconds", playerSeconds},   {"crashes", crashes},
          {"respawns", respawns},   {"kilometres", kilometres},         {"longestStuckSeconds", longestStuckSeconds},
          {"coinsOnWin", coinsOnWin}};
}

// A missing key or a value of the wrong type makes the library throw, and that becomes nullopt
// like a value that is no object. A field added to Json has to be added here as well, or it comes
// back as its default.
std::optional<BalanceRace> BalanceRace::FromJson(const nlohmann::json& j) {
  if (!j.is_object()) return std::nullopt;
  try {
    BalanceRace r;
    r.rivals = j.at("rivals").get<int>();
    r.rivalsFinished = j.at("rivalsFinished").get<int>();
    r.playerFinished = j.at("playerFinished").get<bool>();
    r.win = j.at("win").get<bool>();
    r.playerSeconds = j.at("playerSeconds").get<double>();
    r.crashes = j.at("crashes").get<int>();
    r.respawns = j.at("respawns").get<int>();
    r.kilometres = j.at("kilometres").get<double>();
    r.longestStuckSeconds = j.at("longestStuckSeconds").get<double>();
    r.coinsOnWin = j.at("coinsOnWin").get<int>();
    return r;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

BalanceRace RunBalanceRace(int level, uint32_t seed, const CommonOptions& common) {
  std::string error;
  const std::optional<GameplaySettings> settings = GameplaySettings::Load(error);
  if (!settings) throw std::runtime_error(error);
  // Levels count from 1, so this check must come before the `level - 1` index below.
  if (level < 1 || level > static_cast<int>(settings->levels.size()))
    throw std::runtime_error("the game has no level " + std::to_string(level));
  const LevelEntry entry = LevelCatalogue::Check(settings->levels[static_cast<size_t>(level - 1)], level);
  if (!entry.playable()) throw std::runtime_error("level " + std::to_string(level) + " cannot be played: " + entry.problems.front());
  const std::optional<RiderRoster> roster = RiderRoster::Load(error);
  if (!roster) throw std::runtime_error(error);
  // A negative number would turn into a huge one in this cast, so the single comparison below
  // covers both ends of the range.
  const size_t riderIndex = static_cast<size_t>(entry.kit->primaryRider);
  if (riderIndex >= roster->riders.size()) throw std::runtime_error("level " + std::to_string(level) + " names a rider the game lacks");
  const RiderEntry& rider = roster->riders[riderIndex];
  std::optional<BikeTuning> bike = BikeTuning::Load(rider.bike, error);
  if (!bike) throw std::runtime_error(error);

  CommonOptions options = common;
  options.seed = seed;
  // Declared before `built`, so it is destroyed after it and the race's objects do not outlive the
  // game they run in.
  HeadlessGame game(options);
  RaceOptions race;
  race.playerTuning = RiderBike(*bike, *roster, rider);
  race.driverControls = false;
  race.camera = false;
  race.screens = false;
  std::optional<BuiltRace> built = BuildRace(*entry.course, race, error);
  if (!built) throw std::runtime_error(error);
  built->playerName = rider.name;
  DriveByAutopilot(*built);

  std::vector<bicycle_code*> bikes{built->player.bike};
  for (const BuiltBike& b : built->opponents) bikes.push_back(b.bike);
  // Runs parallel to `bikes`: index 0 is the player and the opponents follow.
  std::vector<double> stuckFor(bikes.size(), 0.0);
  const Vector3 start = built->level.startPosition;
  const Vector3 finish = built->level.waypoints[static_cast<size_t>(built->settings.lastIndex)].position;
  // One minute plus the time the course takes at 8 km/h: 2000 m / 2.22 m/s is 900 s, so 960 s in
  // all. It is counted from the start of the scene, so the wait before the release uses part of
  // it.
  const double limit = 60 + entry.lengthMetres / (kSlowestKmh / 3.6);

  BalanceRace result;
  Engine& engine = Engine::Current();
  const float frame = options.FrameSeconds();
  const double sceneStart = Time::timeAsDouble();
  std::optional<double> released, playerDone;
  auto everyoneFinished = [&] {
    return std::all_of(bikes.begin(), bikes.end(), [](const bicycle_code* b) { return b->IsRaceComplete(); });
  };
  while (!everyoneFinished() && Time::timeAsDouble() - sceneStart < limit) {
    engine.Frame(frame);
    const double now = Time::timeAsDouble();
    // Frames before the release are not measured, but the loop condition still runs, so a race
    // that never starts ends at the limit.
    if (!built->race->startGame) continue;
    if (!released) released = now;
    if (!playerDone && built->player.bike->IsRaceComplete()) playerDone = now;
    for (size_t k = 0; k < bikes.size(); ++k) {
      const bicycle_code& b = *bikes[k];
      const Vector3 at = b.transform()->position();
      const bool nearLines = Vector3::Distance(at, start) < kStartFinishMetres || Vector3::Distance(at, finish) < kStartFinishMetres;
      // Any of these ends the current spell. The absolute speed is used because rolling backwards
      // is also moving.
      if (b.IsRaceComplete() || nearLines || std::abs(b.bikeSpeed) >= kStuckKmh) {
        stuckFor[k] = 0;
        continue;
      }
      // Adds up frame lengths over one unbroken spell: at 60 frames per second, 120 slow frames
      // make 2 s. The result keeps the longest spell of any bike.
      stuckFor[k] += frame;
      result.longestStuckSeconds = std::max(result.longestStuckSeconds, stuckFor[k]);
    }
  }

  const RaceResult summary = Summarise(*built, Time::timeAsDouble() - sceneStart);
  result.rivals = static_cast<int>(built->opponents.size());
  for (const RaceBikeResult& b : summary.bikes) {
    if (b.ai && b.finished) ++result.rivalsFinished;
    result.crashes += b.crashes;
    result.respawns += b.respawns;
    // A negative distance counts as 0, so one bike cannot reduce the kilometres ridden by the
    // others.
    result.kilometres += std::max(0.0f, b.distance) / 1000.0;
  }
  result.playerFinished = built->player.bike->IsRaceComplete();
  result.win = summary.win;
  if (playerDone && released) result.playerSeconds = *playerDone - *released;
  // The time left is measured from the scene's start, unlike playerSeconds, which starts at the
  // release. With a limit of 120 s and a finish after 75.4 s, the floor gives 75 and 45 s remain.
  if (result.win && playerDone)
    result.coinsOnWin = CoinsFor(*entry.kit, entry.timeLimitSeconds(), entry.timeLimitSeconds().value_or(0) - std::floor(*playerDone - sceneStart),
                                 summary.coinGain);
  return result;
}

std::optional<double> Percentile(std::vector<double> values, double percent) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  // Nearest rank, counted from 1: of 5 values the 50th percentile has rank ceil(2.5) = 3, so index
  // 2, and the 90th has rank 5, so index 4. The clamp below lifts the rank 0 of a zero percentile
  // to 1. No interpolation takes place, so the result is one of the values given.
  const double rank = std::ceil(percent / 100.0 * static_cast<double>(values.size()));
  const size_t index = static_cast<size_t>(std::clamp(rank, 1.0, static_cast<double>(values.size()))) - 1;
  return values[index];
}

LevelBalance LevelBalance::Of(int level, const std::string& name, const std::vector<BalanceRace>& races) {
  LevelBalance b;
  b.level = level;
  b.name = name;
  b.races = static_cast<int>(races.size());
  int rivals = 0, rivalsFinished = 0, wins = 0, crashes = 0, respawns = 0;
  double km = 0;
  std::vector<double> times, coins;
  for (const BalanceRace& r : races) {
    rivals += r.rivals;
    rivalsFinished += r.rivalsFinished;
    wins += r.win ? 1 : 0;
    crashes += r.crashes;
    respawns += r.respawns;
    km += r.kilometres;
    // Unfinished races hold 0 seconds and would pull the median down, so they are left out. If no
    // race was finished, both times stay nullopt.
    if (r.playerFinished) times.push_back(r.playerSeconds);
    if (r.win) coins.push_back(r.coinsOnWin);
    b.longestStuckSeconds = std::max(b.longestStuckSeconds, r.longestStuckSeconds);
  }
  // Rates come from the sums over all races rather than from an average of per-race rates. A level
  // without rivals counts as fully finished.
  b.rivalFinishRate = rivals > 0 ? static_cast<double>(rivalsFinished) / rivals : 1.0;
  b.autopilotWinRate = races.empty() ? 0 : static_cast<double>(wins) / static_cast<double>(races.size());
  b.medianTime = Percentile(times, 50);
  b.p90Time = Percentile(times, 90);
  b.crashesPerKm = km > 0 ? crashes / km : 0;
  b.respawnsPerKm = km > 0 ? respawns / km : 0;
  if (auto median = Percentile(coins, 50)) b.coinsOnWin = static_cast<int>(*median);
  return b;
}

}  // namespace mtb::app
