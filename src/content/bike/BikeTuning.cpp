/*
 * Reads a bike's tuning from a JSON file on top of the defaults in BikeTuning. Load turns a name
 * into a path and a parsed document, and Parse goes through the fields with a JsonFields reader
 * that carries the error state. Nested objects have readers of their own, whose outcome is
 * absorbed into the parent's. The result is a complete record or nullopt with the error text set,
 * never a partly filled one.
 */
#include "content/bike/BikeTuning.h"

#include <filesystem>

#include "content/levels/JsonFields.h"
#include "platform/core/Resources.h"
#include "platform/storage/Json.h"

namespace mtb {
namespace {

// Each current value is passed as its own fallback, so a file may give only the damper and keep
// the other defaults. Without the object the spring stays as it is.
void ReadSpring(JsonFields& fields, const char* key, JointSpring& spring) {
  if (auto s = fields.Object(key, false)) {
    spring.spring = s->Number("spring", spring.spring, 0, 1e7f);
    spring.damper = s->Number("damper", spring.damper, 0, 1e6f);
    spring.targetPosition = s->Number("targetPosition", spring.targetPosition, 0, 1);
    // The nested reader keeps its own error state; without this step a bad value inside the object
    // would not reach the check at the end of Parse.
    fields.Absorb(*s);
  }
}

void ReadCurve(JsonFields& fields, const char* key, WheelFrictionCurve& curve) {
  if (auto c = fields.Object(key, false)) {
    curve.extremumSlip = c->Number("extremumSlip", curve.extremumSlip, 0.001f, 10);
    curve.extremumValue = c->Number("extremumValue", curve.extremumValue, 0, 10);
    curve.asymptoteSlip = c->Number("asymptoteSlip", curve.asymptoteSlip, 0.001f, 20);
    curve.asymptoteValue = c->Number("asymptoteValue", curve.asymptoteValue, 0, 10);
    curve.stiffness = c->Number("stiffness", curve.stiffness, 0, 10);
    // Compares the merged values, not just those in the file. For forwardFriction, a file that
    // only raises extremumSlip to 0.8 fails, because asymptoteSlip keeps its default of 0.8 and
    // has to be greater.
    if (c->ok() && curve.asymptoteSlip <= curve.extremumSlip)
      c->Fail("asymptoteSlip", "must be greater than extremumSlip");
    fields.Absorb(*c);
  }
}

}  // namespace

std::optional<BikeTuning> BikeTuning::Load(std::string_view name, std::string& error) {
  // The name becomes part of a path, so only lower-case letters, digits, hyphen and underscore are
  // accepted. "../trail" and "Trail" are both refused here, before the file system is touched.
  if (name.empty() || name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_") != std::string_view::npos) {
    error = "unknown bike '" + std::string(name) + "'";
    return std::nullopt;
  }
  const std::filesystem::path file = Resources::AssetsDirectory() / "bikes" / (std::string(name) + ".json");
  std::string readError;
  auto json = Json::ReadFile(file, &readError);
  if (!json) {
    // A file that exists but could not be read or parsed reports the reader's own message; only a
    // missing one counts as an unknown bike.
    error = std::filesystem::exists(file) ? readError : "unknown bike '" + std::string(name) + "'";
    return std::nullopt;
  }
  return Parse(*json, name, file.string(), error);
}

std::optional<BikeTuning> BikeTuning::Parse(const nlohmann::json& json, std::string_view name, const std::string& file,
                                            std::string& error) {
  BikeTuning t;
  t.name = std::string(name);
  JsonFields f(json, file);
  t.mass = f.Number("mass", t.mass, 1, 10000);
  t.bodyCentre = f.Vector("bodyCentre", t.bodyCentre);
  t.bodySize = f.Vector("bodySize", t.bodySize);
  t.bodyFriction = f.Number("bodyFriction", t.bodyFriction, 0, 10);
  t.inertiaTensor = f.Vector("inertiaTensor", t.inertiaTensor);
  // Vectors are read without a range, so the sign is checked separately, and only while no earlier
  // field has failed. A zero on one axis is refused as well.
  if (f.ok() && (t.inertiaTensor.x <= 0 || t.inertiaTensor.y <= 0 || t.inertiaTensor.z <= 0))
    f.Fail("inertiaTensor", "must be positive");
  t.wheelRadius = f.Number("wheelRadius", t.wheelRadius, 0.05f, 2);
  t.wheelMass = f.Number("wheelMass", t.wheelMass, 0.1f, 100);
  // The two ranges meet at 0, which keeps the front wheel at or ahead of the root and the rear
  // wheel at or behind it.
  t.frontWheelZ = f.Number("frontWheelZ", t.frontWheelZ, 0, 5);
  t.rearWheelZ = f.Number("rearWheelZ", t.rearWheelZ, -5, 0);
  t.wheelColliderHeight = f.Number("wheelColliderHeight", t.wheelColliderHeight, 0.05f, 3);
  t.suspensionDistance = f.Number("suspensionDistance", t.suspensionDistance, 0, 1);
  ReadSpring(f, "frontSpring", t.frontSpring);
  ReadSpring(f, "rearSpring", t.rearSpring);
  t.forceAppPointDistance = f.Number("forceAppPointDistance", t.forceAppPointDistance, 0, 2);
  ReadCurve(f, "forwardFriction", t.forwardFriction);
  ReadCurve(f, "sidewaysFriction", t.sidewaysFriction);
  t.LegsPower = f.Number("LegsPower", t.LegsPower, 0, 1000);
  t.frontBrakePower = f.Number("frontBrakePower", t.frontBrakePower, 0, 1000);
  t.airRes = f.Number("airRes", t.airRes, 0, 1000);
  t.normalCoM = f.Number("normalCoM", t.normalCoM, -5, 5);
  t.CoMWhenCrahsed = f.Number("CoMWhenCrahsed", t.CoMWhenCrahsed, -5, 5);
  // Angles run from 0 to 360, so a lean to the negative side is written from the top: the default
  // 305 stands for -55 degrees and 332 for -28.
  t.crashAngle01 = f.Number("crashAngle01", t.crashAngle01, 0, 360);
  t.crashAngle02 = f.Number("crashAngle02", t.crashAngle02, 0, 360);
  t.crashAngle03 = f.Number("crashAngle03", t.crashAngle03, 0, 360);
  t.crashAngle04 = f.Number("crashAngle04", t.crashAngle04, 0, 360);
  t.stopTimeRestart = f.Number("stopTimeRestart", t.stopTimeRestart, 0, 600);
  t.reverseSpeedLimit = f.Number("reverseSpeedLimit", t.reverseSpeedLimit, 1.5f, 50);
  t.frontSensorPosition = f.Vector("frontSensorPosition", t.frontSensorPosition);
  t.frontSensorAngle = f.Number("frontSensorAngle", t.frontSensorAngle, 0, 90);
  t.sensorLength = f.Number("sensorLength", t.sensorLength, 0, 100);
  if (f.ok() && (t.bodySize.x <= 0 || t.bodySize.y <= 0 || t.bodySize.z <= 0)) f.Fail("bodySize", "must be positive");
  // One check covers all the reads above, since the reader remembers a failure. The half-filled
  // local record is dropped and the caller sees only the message.
  if (!f.ok()) {
    error = f.error();
    return std::nullopt;
  }
  return t;
}

}  // namespace mtb
