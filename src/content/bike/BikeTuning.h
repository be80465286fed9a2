#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/math/Vector3.h"
#include "platform/physics/JointSpring.h"
#include "platform/physics/WheelFrictionCurve.h"

namespace mtb {

// The authored values of a bike template, read from assets/bikes/<name>.json; every field has a
// default, so a file lists only what it changes. The bike's root sits on the ground midway between
// the wheels: y = 0 is the contact line at rest, +z points forward.
struct BikeTuning {
  std::string name = "trail";

  // Body. The stunts push with fixed forces (40000 N up for the hop, 14000-20000 N·m to pitch it,
  // 10000 N·m to turn it), so mass and inertia are set where those forces make stunts of a sensible
  // size: a hop of about 0.4 m, a half turn on the ground. Pedal, brake and springs scale with the
  // mass, so the bike rides as a lighter one would.
  float mass = 250;                       // kg, bike and rider
  Vector3 bodyCentre{0, 0.95f, 0};        // metres, of the body box
  Vector3 bodySize{0.35f, 0.9f, 1.6f};    // metres
  float bodyFriction = 0.4f;
  // kg·m² about the centre of mass (x pitch, y yaw, z roll). Bike and rider turn about a centre of
  // mass set low for stability, so the tensor is taken about that point rather than the body box.
  // Pitch: the hop's pitching torques tip the bike 10-25 degrees and a wall still throws it past the
  // crash band; yaw: the half turn swings it about 160 degrees on the ground.
  Vector3 inertiaTensor{80, 35, 160};

  // Wheels.
  float wheelRadius = 0.35f;              // metres (27.5 inch)
  float wheelMass = 3;                    // kg
  float frontWheelZ = 0.58f;              // metres from the root
  float rearWheelZ = -0.57f;
  float wheelColliderHeight = 0.43f;      // metres above the root: top of the suspension travel
  float suspensionDistance = 0.15f;       // metres
  JointSpring frontSpring{97000, 12500, 0.5f};
  JointSpring rearSpring{97000, 12500, 0.5f};
  float forceAppPointDistance = 0.1f;     // metres above the tyre's contact
  WheelFrictionCurve forwardFriction{0.4f, 1.2f, 0.8f, 0.8f, 1.0f};
  WheelFrictionCurve sidewaysFriction{0.2f, 1.2f, 0.5f, 0.9f, 1.0f};

  // bicycle_code's authored values (LegsPower and frontBrakePower before its x20 and x30).
  float LegsPower = 8.6f;                 // 172 N·m on the rear wheel at full pedal
  float frontBrakePower = 55;             // 825 N·m on the rear wheel when braking
  float airRes = 4.3f;                    // tops out near 35 km/h on the flat
  float normalCoM = -0.25f;               // below the contact line: the bike rights itself
  float CoMWhenCrahsed = 0.6f;            // high, so a crashed bike topples
  float crashAngle01 = 55;                // roll band (lean beyond 55 degrees either way)
  float crashAngle02 = 305;
  // Pitch band: nose beyond 28 degrees up or down. The low centre of mass turns every frontal hit
  // into a nose-up pitch, so a wall at speed pitches the bike some 40 degrees, past this; the big
  // kicker's 24 degree lip and a bunny hop stay within it.
  float crashAngle03 = 28;
  float crashAngle04 = 332;
  float stopTimeRestart = 3;              // seconds
  float reverseSpeedLimit = 6;            // km/h, reverse pedalling at full pedal

  // Computer rider's sensors.
  Vector3 frontSensorPosition{0, 0.6f, 1.0f};
  float frontSensorAngle = 25;            // degrees
  float sensorLength = 4;                 // metres

  // assets/bikes/<name>.json over the defaults; nullopt and "file: field: what" when bad.
  static std::optional<BikeTuning> Load(std::string_view name, std::string& error);
  // The same from an already parsed file; `file` names it in messages.
  static std::optional<BikeTuning> Parse(const nlohmann::json& json, std::string_view name, const std::string& file,
                                         std::string& error);
};

}  // namespace mtb
