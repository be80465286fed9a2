#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/math/Vector3.h"

namespace mtb {

// A headless ride of the player's bike on a course with a timeline of inputs: what `mtb ride`
// runs and what the riding tests measure.
struct RideRequest {
  struct Field {
    double at;          // game seconds
    std::string field;  // a controlHub field; held from `at` on
    float value;
  };
  struct Key {
    double at;          // game seconds
    KeyCode key;
    double hold;        // seconds; <= 0 for one frame
  };
  std::string course;
  std::string bike = "trail";
  double seconds = 30;
  double sampleEvery = 0.5;
  float frameSeconds = 1.0f / 60.0f;
  std::vector<Field> fields;
  std::vector<Key> keys;

  static bool IsField(const std::string& name);
  // Reads a field's value ("true"/"false"/"1"/"0" for flags, -1…1 for axes).
  static std::optional<float> ParseValue(const std::string& field, const std::string& text);
};

struct RideSample {
  double t = 0;
  Vector3 position;
  float yaw = 0, roll = 0, pitch = 0;  // degrees, 0…360
  float bikeSpeed = 0;                 // km/h
  bool crashed = false;
  float steerAngle = 0;
  float rearSidewaysStiffness = 1;
  bool isReverseOn = false;
  int respawns = 0;
};

struct RideResult {
  std::vector<RideSample> samples;
  float topSpeed = 0;     // km/h
  double distance = 0;    // metres ridden along the ground (respawn jumps excluded)
  int crashes = 0;
  int respawns = 0;
  int restarts = 0;
};

// Builds the ride scene in the running engine and runs it. nullopt and `error` for an unknown or
// bad course or bike.
std::optional<RideResult> RunRide(const RideRequest& request, std::string& error);

}  // namespace mtb
