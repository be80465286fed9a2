/*
 * Turns a level's JSON into problem lines an author can act on. CheckLevelFile first rules out
 * folders, unreadable files and text that is not JSON, then hands the parsed value to CheckLevel.
 * That runs the course, race and kit readers over one LevelFile and gathers their messages in a
 * single vector, carrying on after course problems so that one pass reports as much as it can.
 */
#include "content/levels/LevelCheck.h"

#include <sstream>

#include "content/bike/BikeTuning.h"
#include "content/kit/KitLevel.h"
#include "content/levels/LevelFile.h"
#include "content/race/RaceSettings.h"
#include "platform/storage/FileIO.h"

namespace mtb {
namespace {

// Splits a reader's newline-joined error into one entry per line and drops blank ones, so "a\n\nb"
// adds two problems.
void AddLines(const std::string& text, std::vector<std::string>& problems) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) problems.push_back(line);
}

void CheckBike(const std::string& name, const std::string& where, std::vector<std::string>& problems) {
  std::string error;
  if (BikeTuning::Load(name, error)) return;
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test. It depends on the wording of BikeTuning's message: reword that, and a missing bike is
  // reported as a bad one.
  if (error.rfind("unknown bike", 0) == 0)
    problems.push_back(where + ": no bike template '" + name + "' in assets/bikes");
  else
    problems.push_back(where + ": bike template '" + name + "' is bad: " + error);
}

}  // namespace

std::vector<std::string> CheckLevel(const nlohmann::json& json, const std::string& file) {
  std::vector<std::string> problems;
  const LevelFile level = LevelFile::Read(json, file, problems);
  // An array or a plain value has no fields to look up, so the checks below are skipped.
  if (!json.is_object()) return problems;

  // The race block's indexes are checked against the waypoints, so only once there are some.
  if (level.waypoints.size() >= 2) {
    std::string error;
    if (std::optional<RaceSettings> race = RaceSettings::Read(level, error)) {
      for (size_t i = 0; i < level.waypoints.size(); ++i) {
        const int k = static_cast<int>(i);
        // Both ends of the race are inclusive: with startingIndex 2 and lastIndex 5, a checkpoint
        // on waypoint 1 or 6 is reported, one on 2 or 5 is not.
        if (level.waypoints[i].checkpoint && (k < race->startingIndex || k > race->lastIndex))
          problems.push_back(file + ": waypoints[" + std::to_string(k) + "].checkpoint: waypoint " + std::to_string(k) +
                             " lies outside the race (startingIndex " + std::to_string(race->startingIndex) +
                             " to lastIndex " + std::to_string(race->lastIndex) + "), so no rider can pass it");
      }
      CheckBike(race->playerBike, file + ": race.player.bike", problems);
      for (size_t k = 0; k < race->opponents.size(); ++k)
        CheckBike(race->opponents[k].bike, file + ": race.opponents[" + std::to_string(k) + "].bike", problems);
    } else {
      AddLines(error, problems);
    }
  } else if (!json.contains("race")) {
    problems.push_back(file + ": race: missing (expected an object)");
  }

  std::string error;
  if (!KitLevel::Read(level, error)) AddLines(error, problems);
  return problems;
}

LevelFileCheck CheckLevelFile(const std::filesystem::path& path, const std::string& shownAs) {
  LevelFileCheck check;
  const std::string name = shownAs.empty() ? path.string() : shownAs;
  std::error_code ec;
  // With an error_code a failed lookup returns false instead of throwing, so a missing path goes
  // on to FileIO::Read and is reported there.
  if (std::filesystem::is_directory(path, ec)) {
    check.readError = name + ": is a folder, not a level file";
    return check;
  }
  std::string error;
  const std::optional<std::string> text = FileIO::Read(path, &error);
  if (!text) {
    check.readError = name + ": cannot be read: " + error;
    return check;
  }
  check.readable = true;
  // The last argument turns parse exceptions off; bad text gives a discarded value instead.
  const nlohmann::json json = nlohmann::json::parse(*text, nullptr, false);
  if (json.is_discarded()) {
    check.problems.push_back(name + ": not JSON (a level file is one JSON object)");
    return check;
  }
  check.problems = CheckLevel(json, name);
  return check;
}

}  // namespace mtb
