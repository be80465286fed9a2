#include "race/AIBike.h"

#include "bike/bicycle_code.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "race/AI.h"
#include "race/Waypoint.h"

namespace mtb {
namespace {
constexpr float kReachedNode = 2.0f;  // metres
}

void AIBike::Start() {
  bicycleController = GetComponent<bicycle_code>();
  if (bicycle_code* bike = bicycleController) {
    wheelF = bike->coll_frontWheel;
    wheelR = bike->coll_rearWheel;
  }
  nodes = Waypoint::CourseRefsOf(path);
}

void AIBike::FixedUpdate() {
  bicycle_code* bike = bicycleController;
  if (!bike || !wheelF || !wheelR) return;
  Transform* self = transform();
  // 1.
  avoiding = AI::Sense(*self, frontSensorPosition, frontSensorAngle, sensorLength, maxSteerAngle, targetSteerAngle,
                       bike->m_Rigidbody);
  Waypoint* node = currectNode < static_cast<int>(nodes.size()) ? nodes[static_cast<size_t>(currectNode)].Get() : nullptr;
  // 2. The sine of the bearing, scaled.
  if (!avoiding && node) {
    const Vector3 p = self->InverseTransformPoint(node->transform()->position());
    const float length = p.magnitude();
    targetSteerAngle = length > 0 ? p.x / length * maxSteerAngle : 0;
  }
  // 3. Front-wheel drive up to the cut-off.
  currentSpeed = bike->bikeSpeed;
  wheelF->SetMotorTorque(bike->bikeSpeed < maxSpeed && !isBraking ? maxMotorTorque : 0);
  // 4. The course is driven as a loop, whatever part of it the race uses.
  if (node && Vector3::Distance(self->position(), node->transform()->position()) < kReachedNode)
    currectNode = currectNode + 1 >= static_cast<int>(nodes.size()) ? 0 : currectNode + 1;
  // 5.
  if (Renderer* renderer = carRenderer)
    if (Material* material = renderer->material())
      material->SetMainTexture(isBraking ? textureBraking.Get() : textureNormal.Get());
  wheelR->SetBrakeTorque(isBraking ? maxBrakeTorque : 0);
  // 6. Eased by the frame time (which reads the step's length inside a physics step).
  wheelF->SetSteerAngle(Mathf::Lerp(wheelF->steerAngle(), targetSteerAngle, Time::deltaTime() * turnSpeed));
}

}  // namespace mtb
