/*
 * Sorts engine time into named parts of the game, counts it while a RaceStatsRun lives and reports
 * each part's share of the wall time. The constructor assigns the groups, clears the counters and
 * starts them, and the destructor stops them. Each report takes its own snapshot, so two taken
 * while counting goes on need not agree.
 */
#include "app/RaceStats.h"

#include <cstdio>

#include "app/RaceReport.h"
#include "bike/bicycle_code.h"
#include "bike/biker_logic_mecanim.h"
#include "bike/pedalControls.h"
#include "camera_hud/BikeCamera.h"
#include "camera_hud/HUDDirectionArrow.h"
#include "camera_hud/HUDDynamicObject.h"
#include "camera_hud/Timer.h"
#include "content/race/RaceAutopilot.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/core/EngineStats.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/EventSystem.h"
#include "race/AI.h"
#include "race/AIBike.h"
#include "race/Checkpoint.h"
#include "race/MTBManager.h"
#include "race/Objective.h"
#include "race/OffCourseRescue.h"
#include "race/Player.h"
#include "race/Waypoint.h"

namespace mtb::app {

// Classes given the same group name add up in one line, as bicycle_code and pedalControls do in
// "bike logic", so the spelling must match exactly. With `on` false no group is assigned and the
// counters are left as they were.
RaceStatsRun::RaceStatsRun(bool on) : on_(on) {
  if (!on) return;
  // The order of the lines printed.
  EngineStats::AssignGroup<PhysicsWorld>("physics step");
  EngineStats::Group("wheel colliders");  // the physics step's wheels, charged by the engine
  EngineStats::AssignGroup<bicycle_code>("bike logic");
  EngineStats::AssignGroup<pedalControls>("bike logic");
  EngineStats::AssignGroup<biker_logic_mecanim>("riders");
  EngineStats::AssignGroup<AnimatorSystem>("riders");
  EngineStats::AssignGroup<AI>("AI");
  EngineStats::AssignGroup<AIBike>("AI");
  EngineStats::AssignGroup<RaceAutopilot>("AI");
  EngineStats::AssignGroup<MTBManager>("race rules");
  EngineStats::AssignGroup<Player>("race rules");
  EngineStats::AssignGroup<Checkpoint>("race rules");
  EngineStats::AssignGroup<Objective>("race rules");
  EngineStats::AssignGroup<OffCourseRescue>("race rules");
  EngineStats::AssignGroup<Waypoint>("race rules");
  EngineStats::AssignGroup<EventSystem>("HUD and UI");
  EngineStats::AssignGroup<Timer>("HUD and UI");
  EngineStats::AssignGroup<HUDDirectionArrow>("HUD and UI");
  EngineStats::AssignGroup<HUDDynamicObject>("HUD and UI");
  EngineStats::AssignGroup<BikeCamera>("camera");
  // Cleared before counting is enabled, so the report starts from zero at this point.
  EngineStats::Reset();
  EngineStats::SetEnabled(true);
}

// Stops the counters only if this object started them.
RaceStatsRun::~RaceStatsRun() {
  if (on_) EngineStats::SetEnabled(false);
}

// Shares are fractions of the wall time: 0.5 s out of 4 s gives 0.125. With no wall time measured
// they are 0, which avoids a division by zero.
nlohmann::ordered_json RaceStatsJson() {
  const EngineStats::Report report = EngineStats::Snapshot();
  nlohmann::ordered_json shares = nlohmann::ordered_json::object();
  for (const EngineStats::Share& share : report.groups)
    shares[share.group] = report.wallSeconds > 0 ? Rounded(share.seconds / report.wallSeconds, 4) : 0.0;
  return {{"wallSeconds", Rounded(report.wallSeconds, 4)},
          {"frames", report.frames},
          {"allocationsPerFrame", Rounded(report.AllocationsPerFrame(), 2)},
          {"shares", shares}};
}

// The same shares as percentages, so 0.5 s out of 4 s prints as 12.5%, next to the seconds
// themselves.
void PrintRaceStats() {
  const EngineStats::Report report = EngineStats::Snapshot();
  std::printf("engine stats: %llu frames in %.3f s of wall time, %.2f heap allocations per frame\n",
              static_cast<unsigned long long>(report.frames), report.wallSeconds, report.AllocationsPerFrame());
  for (const EngineStats::Share& share : report.groups)
    std::printf("  %-18s %5.1f%%  %8.3f s\n", share.group.c_str(),
                report.wallSeconds > 0 ? 100.0 * share.seconds / report.wallSeconds : 0.0, share.seconds);
}

}  // namespace mtb::app
