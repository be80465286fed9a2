// A level file of assets/levels/: the course, then the race and level blocks other content reads
// from it. A file that reads yields finite ground heights and facings everywhere.
#include <cmath>

#include "FuzzSupport.h"
#include "content/kit/KitLevel.h"
#include "content/levels/LevelFile.h"
#include "content/race/RaceSettings.h"
#include "platform/storage/Json.h"

using namespace mtb;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Prepare();
  const auto json = Json::Parse(fuzz::Text(data, size));
  if (!json) return 0;
  std::string error;
  const auto level = LevelFile::Parse(*json, "fuzz.json", error);
  if (!level) {
    MTB_FUZZ_CHECK(!error.empty());
    return 0;
  }
  for (size_t i = 0; i < level->waypoints.size(); ++i) MTB_FUZZ_CHECK(std::isfinite(level->WaypointYaw(i)));
  const TerrainSettings& t = level->terrain;
  for (float u : {-0.5f, -0.25f, 0.0f, 0.25f, 0.5f, 0.75f})
    MTB_FUZZ_CHECK(std::isfinite(t.HeightAt(t.centre.x + u * t.size.x, t.centre.y + u * t.size.y)));
  for (const WaypointSettings& w : level->waypoints) MTB_FUZZ_CHECK(std::isfinite(t.HeightAt(w.position.x, w.position.z)));

  std::string raceError, levelError;
  if (!RaceSettings::Read(*level, raceError)) MTB_FUZZ_CHECK(!raceError.empty());
  if (!KitLevel::Read(*level, levelError)) MTB_FUZZ_CHECK(!levelError.empty());
  return 0;
}
