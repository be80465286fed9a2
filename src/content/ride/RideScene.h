#pragma once
#include <optional>
#include <string>

#include "content/bike/BikeTemplate.h"
#include "content/levels/CourseBuilder.h"
#include "content/levels/LevelFile.h"
#include "content/ride/DriverControls.h"

namespace mtb {

class BikeCamera;
class MTBManager;

// One player's bike on a course, as `mtb ride` and the bike tests use it: the course, a race
// manager over the whole course (released at once unless asked otherwise), the player's bike at the
// course start with its drivers, and the chase camera.
struct RideScene {
  LevelFile level;
  BuiltCourse course;
  BuiltBike bike;
  BuiltControls controls;
  MTBManager* race = nullptr;
  BikeCamera* camera = nullptr;

  // Builds it in the running engine; nullopt and the reason for an unknown or bad course or bike.
  static std::optional<RideScene> Build(const std::string& courseName, std::string& error,
                                        const std::string& bikeName = "trail", bool released = true);
};

}  // namespace mtb
