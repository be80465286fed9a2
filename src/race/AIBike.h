#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/math/Vector3.h"

namespace mtb {

class Renderer;
class Texture;
class Waypoint;
class WheelCollider;
class bicycle_code;

// A simpler computer driver that pushes the wheels directly instead of writing the controlHub:
// it loops over every waypoint of the course for ever, ignores the race's start signal and the
// level's speed cap, and shows a braking texture while it brakes. It shares the obstacle sensor
// rule of AI. The bike's own fixed step writes the wheel torques too, so which value reaches the
// physics in a step depends on which of the two components runs first.
class AIBike final : public Behaviour {
 public:
  Ref<bicycle_code> bicycleController;  // from the same object at start
  Ref<Transform> path;                  // the course container
  float maxSteerAngle = 45;             // degrees
  float turnSpeed = 5;                  // steering ease rate per second
  Ref<WheelCollider> wheelF;            // from the bike at start
  Ref<WheelCollider> wheelR;
  float maxMotorTorque = 80;            // N·m on the front wheel
  float maxBrakeTorque = 150;           // N·m on the rear wheel
  float currentSpeed = 0;               // km/h, copy of the bike's bikeSpeed
  float maxSpeed = 100;                 // km/h: no drive at or above it
  Vector3 centerOfMass;                 // authored, not used
  bool isBraking = false;               // brake request; nothing sets it but the author
  Ref<Texture> textureNormal;
  Ref<Texture> textureBraking;
  Ref<Renderer> carRenderer;
  float sensorLength = 3;               // metres
  Vector3 frontSensorPosition{0, 0.2f, 0.5f};  // z forward, y up
  float frontSideSensorPosition = 0.2f;        // authored, not used
  float frontSensorAngle = 30;          // degrees

  void Start() override;
  void FixedUpdate() override;

  int targetNode() const { return currectNode; }
  bool isAvoiding() const { return avoiding; }

 private:
  std::vector<Ref<Waypoint>> nodes;
  int currectNode = 0;
  bool avoiding = false;
  float targetSteerAngle = 0;
};

}  // namespace mtb
