/*
 * Runs a scripted ride on a course, headless, and prints its samples and totals as JSON or as a
 * table. The whole command line is read into a RideRequest before the game is created, so a
 * malformed --at or --key ends as a usage error before any engine work.
 */
#include "app/RideCommand.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "app/HeadlessGame.h"
#include "app/RaceReport.h"
#include "content/levels/LevelFile.h"
#include "content/ride/RideRun.h"

namespace mtb::app {
namespace {

// Accepts zero and rejects negative times; `option` only serves to name the culprit in the
// message.
double ParseTime(const std::string& text, const std::string& option) {
  auto t = ParseNumber(text);
  if (!t || *t < 0) throw UsageError(option + ": '" + text + "' is not a time in seconds");
  return *t;
}

RideRequest ReadRequest(const CommandArgs& args) {
  RideRequest request;
  const auto course = args.Value("course");
  if (!course) throw UsageError("--course NAME is required");
  const auto known = LevelFile::Available();
  if (std::find(known.begin(), known.end(), *course) == known.end())
    throw UsageError("unknown course '" + *course + "'");
  request.course = *course;
  request.seconds = args.Number("seconds", 30, 0, 3600);
  request.sampleEvery = args.Number("sample", 0.5, 0.02, 3600);
  request.frameSeconds = args.common.FrameSeconds();
  for (const std::string& at : args.Values("at")) {
    // In "2.5:FIELD=1" the colon is at 3 and the equals sign at 9, so the field is the 5
    // characters from 4 on, the time is "2.5" and the value "1".
    const size_t colon = at.find(':'), eq = at.find('=');
    // An equals sign before the colon is refused as well, since the unsigned length computed for
    // the field below would wrap around.
    if (colon == std::string::npos || eq == std::string::npos || eq < colon)
      throw UsageError("--at takes T:FIELD=VALUE, not '" + at + "'");
    const std::string field = at.substr(colon + 1, eq - colon - 1);
    // The field is checked first because ParseValue reads the value according to it.
    if (!RideRequest::IsField(field)) throw UsageError("--at: unknown field '" + field + "'");
    const auto value = RideRequest::ParseValue(field, at.substr(eq + 1));
    if (!value) throw UsageError("--at: bad value '" + at.substr(eq + 1) + "' for " + field);
    request.fields.push_back({ParseTime(at.substr(0, colon), "--at"), field, *value});
  }
  for (const std::string& k : args.Values("key")) {
    const size_t colon = k.find(':');
    if (colon == std::string::npos) throw UsageError("--key takes T:KEY[:HOLD], not '" + k + "'");
    const std::string rest = k.substr(colon + 1);
    // "3:KEY:1.5" leaves "KEY:1.5" as the rest, which splits into the key and a hold of 1.5 s.
    // Without a second colon the whole rest is the key name and the hold is 0.
    const size_t second = rest.find(':');
    const std::string name = rest.substr(0, second);
    const auto key = KeyCodeFromName(name);
    if (!key) throw UsageError("--key: unknown key '" + name + "'");
    const double hold = second == std::string::npos ? 0 : ParseTime(rest.substr(second + 1), "--key");
    request.keys.push_back({ParseTime(k.substr(0, colon), "--key"), *key, hold});
  }
  return request;
}

}  // namespace

int RunRide(const CommandArgs& args) {
  const RideRequest request = ReadRequest(args);
  HeadlessGame game(args.common);
  std::string error;
  // The overload that takes a RideRequest. An empty result means that the ride could not be run,
  // with the reason in `error`; crashes during a ride do not make the command fail.
  const auto result = RunRide(request, error);
  if (!result) {
    std::fprintf(stderr, "mtb ride: %s\n", error.c_str());
    return 1;
  }
  // The JSON carries more for each sample than the table does: steering angle, rear sideways
  // stiffness, reverse and respawns appear only here.
  if (args.Has("json")) {
    nlohmann::ordered_json samples = nlohmann::ordered_json::array();
    // Only the time is rounded; positions, angles and speed keep their full precision for
    // comparing rides.
    for (const RideSample& s : result->samples)
      samples.push_back({{"t", Rounded(s.t, 3)}, {"x", s.position.x}, {"y", s.position.y}, {"z", s.position.z},
                         {"yaw", s.yaw}, {"roll", s.roll}, {"pitch", s.pitch}, {"bikeSpeed", s.bikeSpeed},
                         {"crashed", s.crashed}, {"steerAngle", s.steerAngle},
                         {"rearSidewaysStiffness", s.rearSidewaysStiffness}, {"isReverseOn", s.isReverseOn},
                         {"respawns", s.respawns}});
    nlohmann::ordered_json out;
    out["samples"] = samples;
    out["summary"] = {{"topSpeed", result->topSpeed},
                      {"distance", Rounded(result->distance, 2)},
                      {"crashes", result->crashes},
                      {"respawns", result->respawns},
                      {"restarts", result->restarts}};
    std::printf("%s\n", out.dump(2).c_str());
    return 0;
  }
  std::printf("%-7s %9s %8s %9s %7s %7s %7s %7s %s\n", "t", "x", "y", "z", "yaw", "roll", "pitch", "km/h", "state");
  for (const RideSample& s : result->samples)
    std::printf("%-7.2f %9.2f %8.2f %9.2f %7.1f %7.1f %7.1f %7.1f %s\n", s.t, s.position.x, s.position.y, s.position.z,
                s.yaw, s.roll, s.pitch, s.bikeSpeed, s.crashed ? "crashed" : "riding");
  std::printf("top speed %.1f km/h, distance %.1f m, crashes %d, respawns %d, restarts %d\n", result->topSpeed,
              result->distance, result->crashes, result->respawns, result->restarts);
  return 0;
}

}  // namespace mtb::app
