/*
 * Turns a level into a running race in two stages: a plan that reads and checks everything and may
 * fail, then a build that creates the scene objects and returns no error. The overloads taking a
 * level name or a level file chain into the one taking a plan, passing the reason for a failure up
 * through `error`. Within the build, order matters: the course gives the manager its path, the
 * manager is handed to the rivals, and the player's tracker is wired last because it needs the
 * bike, the HUD and the manager's path. The result holds plain pointers to what was made.
 */
#include "content/race/RaceScene.h"

#include <map>
#include <set>

#include "bike/bicycle_code.h"
#include "camera_hud/BikeCamera.h"
#include "camera_hud/Timer.h"
#include "content/bike/Shapes.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/math/AnimationCurve.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "race/AI.h"
#include "race/Checkpoint.h"
#include "race/MTBManager.h"
#include "race/Objective.h"
#include "race/OffCourseRescue.h"
#include "race/Player.h"
#include "race/Waypoint.h"
#include "platform/ui/Text.h"

namespace mtb {
namespace {

constexpr float kAboveGround = 0.1f;  // metres: bikes are set down just above the ground
constexpr float kNeedleDegreesPerKmh = 4;  // the dial reads 0 to 60 km/h over 240 degrees

// A trigger volume standing on the waypoint, across the course.
GameObject* Gate(const char* name, Waypoint& at, const Vector3& size, const Color& colour) {
  GameObject* gate = GameObject::Create(name, at.transform());
  // The box is centred on its object, so it is lifted by half its height less a small sink: a gate
  // 4 m high has its centre at 1.9 m and its lower edge 0.1 m below the waypoint.
  gate->transform()->SetLocalPosition(Vector3(0, size.y / 2 - kAboveGround, 0));
  gate->SetLayer(GateLayer());
  auto* volume = gate->AddComponent<BoxCollider>();
  volume->SetSize(size);
  volume->SetIsTrigger(true);
  // The visible panel is only 0.1 m deep, while the trigger keeps the full depth of `size`.
  Shapes::AddBox(gate, Vector3(size.x, size.y, 0.1f), colour);
  return gate;
}

// The riders filling `count` grid slots: the level's own in order, then further copies of them.
std::vector<OpponentSettings> Riders(const RaceSettings& settings, int count) {
  std::vector<OpponentSettings> riders;
  const std::vector<OpponentSettings>& authored = settings.opponents;
  for (int k = 0; k < count; ++k) {
    // A level without riders of its own still fills its grid, with "Rider 1", "Rider 2" and so on,
    // all on the "trail" bike.
    if (authored.empty()) {
      riders.push_back({"Rider " + std::to_string(k + 1), "trail"});
      continue;
    }
    OpponentSettings rider = authored[static_cast<size_t>(k) % authored.size()];
    // Whole rounds through the level's riders number the copies from 2. With riders A and B and a
    // count of 5 the names come out as A, B, A 2, B 2, A 3.
    const size_t copy = static_cast<size_t>(k) / authored.size();
    if (copy > 0) rider.name.append(" ").append(std::to_string(copy + 1));
    riders.push_back(rider);
  }
  return riders;
}

}  // namespace

int GateLayer() { return 2; }  // "Ignore Raycast"

// The path is taken from `race.path` as it stands now, so the manager must have its course before
// this is called. A null `tracker` leaves just the manager and the bike linked.
void ConnectPlayer(MTBManager& race, bicycle_code& bike, Player* tracker) {
  race.player = &bike;
  bike.gameManager = &race;
  bike.setPath(race.path);
  if (tracker) {
    tracker->gameManager = &race;
    tracker->bicycleController = &bike;
    tracker->SetPath(race.path);
  }
}

Player* AddTracker(const BuiltBike& bike, const BuiltHud* hud) {
  auto* tracker = bike.root->AddComponent<Player>();
  tracker->bicycleController = bike.bike;
  // The curve maps km/h to needle degrees in a straight line, so 30 km/h gives 120.
  tracker->meeterAngle = AnimationCurve::Linear(0, 0, 60, 60 * kNeedleDegreesPerKmh);
  // Without a HUD the needle and label stay unset. The tracker's manager and path are not set here
  // either; ConnectPlayer supplies them.
  if (hud) {
    tracker->spNeedle = hud->needle;
    tracker->speedText = hud->speedText;
  }
  return tracker;
}

std::optional<BuiltRace> BuildRace(const std::string& levelName, const RaceOptions& options, std::string& error) {
  auto level = LevelFile::Load(levelName, error);
  if (!level) return std::nullopt;
  return BuildRace(std::move(*level), options, error);
}

// No tuning cache is passed on, so each call loads its bikes through BikeTuning::Load, once per
// distinct bike.
std::optional<BuiltRace> BuildRace(LevelFile level, const RaceOptions& options, std::string& error) {
  std::optional<RacePlan> plan = PlanRace(std::move(level), options, error);
  if (!plan) return std::nullopt;
  return BuildRace(std::move(*plan), options);
}

std::optional<RacePlan> PlanRace(LevelFile level, const RaceOptions& options, std::string& error,
                                 std::map<std::string, BikeTuning>* read) {
  auto settings = RaceSettings::Read(level, error);
  if (!settings) return std::nullopt;
  // The level's own rider count passes through the same range check as an explicit one; 0 is valid
  // and gives a race without rivals.
  const int count = options.opponents.value_or(static_cast<int>(settings->opponents.size()));
  if (count < 0 || count > RaceSettings::kMaxOpponents) {
    error = "opponents: expected 0 to " + std::to_string(RaceSettings::kMaxOpponents) + ", not " + std::to_string(count);
    return std::nullopt;
  }
  // Every bike's tuning is read before anything is built, so a bad one leaves the scene untouched.
  RacePlan plan;
  plan.riders = Riders(*settings, count);
  // Makes sure the plan holds a bike's tuning, looking first in the plan, then in `read`, then
  // loading it. Riders sharing a bike therefore share one entry, and on false `error` comes from
  // the load.
  auto need = [&](const std::string& bike) {
    if (plan.tunings.count(bike)) return true;
    if (read)
      if (auto known = read->find(bike); known != read->end()) {
        plan.tunings.emplace(bike, known->second);
        return true;
      }
    auto tuning = BikeTuning::Load(bike, error);
    if (!tuning) return false;
    // The cache takes its copy first, because the next line moves the tuning away.
    if (read) read->emplace(bike, *tuning);
    plan.tunings.emplace(bike, std::move(*tuning));
    return true;
  };
  // The level's player bike is needed just when a player is built without a tuning of its own. The
  // build makes the same choice and looks the bike up with `at`, so it must get the same options.
  if (options.player && !options.playerTuning && !need(settings->playerBike)) return std::nullopt;
  for (const OpponentSettings& rider : plan.riders)
    if (!need(rider.bike)) return std::nullopt;

  plan.slots.resize(plan.riders.size());
  for (size_t k = 0; k < plan.slots.size(); ++k) plan.slots[k] = static_cast<int>(k);
  // Swaps from the last slot downwards, one draw per step: four riders take three draws, and none
  // or one takes no draw. Unshuffled, rider k keeps slot k.
  if (settings->grid.shuffle)
    for (size_t k = plan.slots.size(); k > 1; --k)
      std::swap(plan.slots[k - 1], plan.slots[static_cast<size_t>(Random::Range(0, static_cast<int>(k)))]);
  plan.level = std::move(level);
  plan.settings = std::move(*settings);
  return plan;
}

BuiltRace BuildRace(RacePlan plan, const RaceOptions& options) {
  // These refer into `plan`, which stays intact apart from the level and settings moved out below.
  const std::vector<OpponentSettings>& riders = plan.riders;
  const std::map<std::string, BikeTuning>& tunings = plan.tunings;
  BuiltRace built;
  built.level = std::move(plan.level);
  built.settings = std::move(plan.settings);
  const LevelFile& l = built.level;
  const RaceSettings& s = built.settings;
  // Stays open until the function returns, covering the HUD and overlay builders, which must be
  // called inside a batch.
  BuildBatch batch;
  const std::vector<GameObject*> rootsBefore = SceneManager::GetActiveScene().GetRootGameObjects();

  if (options.camera) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->AddComponent<Camera>();
    built.camera = cameraObject->AddComponent<BikeCamera>();
    built.camera->lineOfSightMask = ChaseSightMask();
  }
  built.course = BuildCourse(l);

  // The manager is made before the bikes, so it has measured the course before any rival looks.
  GameObject* managerObject = GameObject::Create("RaceManager");
  built.race = managerObject->AddComponent<MTBManager>();
  MTBManager& race = *built.race;
  race.path = built.course.path;
  race.startingIndex = s.startingIndex;
  race.lastIndex = s.lastIndex;
  race.bonus = s.bonus;
  race.level = s.level.value_or(0);
  auto* rescue = managerObject->AddComponent<OffCourseRescue>();
  rescue->race = built.race;
  const TerrainSettings& terrain = l.terrain;
  rescue->minX = terrain.centre.x - terrain.size.x / 2;
  rescue->maxX = terrain.centre.x + terrain.size.x / 2;
  rescue->minZ = terrain.centre.y - terrain.size.y / 2;
  rescue->maxZ = terrain.centre.y + terrain.size.y / 2;
  // The terrain is captured by value, since the rescue outlives this function while `built` is
  // handed to the caller.
  rescue->groundHeight = [terrain](float x, float z) { return terrain.HeightAt(x, z); };

  for (size_t i = 0; i < l.waypoints.size(); ++i) {
    if (!l.waypoints[i].checkpoint) continue;
    GameObject* gate = Gate("Checkpoint", *built.course.waypoints[i], s.gateSize, Color(1, 0.8f, 0.1f, 0.35f));
    auto* checkpoint = gate->AddComponent<Checkpoint>();
    const int k = static_cast<int>(i);
    // Every flagged waypoint gets a gate, but those outside the race's range, both ends included,
    // are left out of the list.
    if (k >= s.startingIndex && k <= s.lastIndex) built.checkpoints.push_back(checkpoint);
  }
  // `lastIndex` must be a valid waypoint index. If that waypoint is also flagged, it carries both
  // a checkpoint and the finish.
  built.finish = Gate("Finish", *built.course.waypoints[static_cast<size_t>(s.lastIndex)], s.gateSize,
                      Color(1, 1, 1, 0.5f))
                     ->AddComponent<Objective>();

  const Quaternion facing = Quaternion::Euler(0, l.startYaw, 0);
  GameObject* start = GameObject::Create("PlayerStart");
  start->transform()->SetPositionAndRotation(l.startPosition, facing);
  built.start = start->transform();
  if (options.player) {
    built.playerName = s.playerName;
    built.player = BuildBike(options.playerTuning ? *options.playerTuning : tunings.at(s.playerBike), BikeRole::Player,
                             "rigid_bike");
    built.player.root->transform()->SetPositionAndRotation(l.startPosition, facing);
  }
  for (size_t k = 0; k < riders.size(); ++k) {
    BuiltBike rival = BuildBike(tunings.at(riders[k].bike), BikeRole::Opponent, "rigid_bike (" + riders[k].name + ")");
    Vector3 slot = s.GridSlot(plan.slots[k], l.startPosition, l.startYaw);
    // Each slot takes the terrain height at its own spot, so on a slope rivals do not inherit the
    // start line's height.
    slot.y = l.terrain.HeightAt(slot.x, slot.z) + kAboveGround;
    rival.root->transform()->SetPositionAndRotation(slot, facing);
    // Rivals are linked by hand because ConnectPlayer would also make them the manager's player.
    rival.bike->gameManager = built.race;
    rival.bike->path = built.course.path->gameObject();
    if (auto* ai = rival.root->GetComponent<AI>()) ai->path = built.course.path;
    built.opponents.push_back(rival);
    // Both lists follow rider order, so index k names the same rival in each, whichever slot it
    // drew.
    built.opponentNames.push_back(riders[k].name);
  }

  const float countdown = options.countdownSeconds.value_or(s.countdownSeconds);
  Transform* rider = options.player ? built.player.root->transform() : nullptr;
  if (options.hud) {
    built.hud = BuildRaceHud(countdown, rider);
    built.countdown = built.hud.countdown;
  } else {
    built.countdown = GameObject::Create("Countdown")->AddComponent<Timer>();
    built.countdown->timeRemaining = countdown;
  }
  if (options.player) {
    built.tracker = AddTracker(built.player, options.hud ? &built.hud : nullptr);
    ConnectPlayer(race, *built.player.bike, built.tracker);
    if (options.driverControls) built.controls = BuildDriverControls(built.player.hub);
  }
  if (options.screens) built.overlays = BuildRaceOverlays(built.race, options.resultScreens);
  if (options.parent) {
    // Whatever was made at the scene's root moves under the level's object, keeping its place.
    const std::set<GameObject*> before(rootsBefore.begin(), rootsBefore.end());
    // The parent itself is skipped, as it may be a root object made after the snapshot and cannot
    // go under itself.
    for (GameObject* object : SceneManager::GetActiveScene().GetRootGameObjects())
      if (!before.count(object) && object != options.parent->gameObject())
        object->transform()->SetParent(options.parent, true);
  }
  return built;
}

}  // namespace mtb
