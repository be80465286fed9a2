/*
 * Forwards three step callbacks to the backend it owns, for simulation, trigger reports and
 * interpolated poses, and looks up the current engine's instance, giving null without an engine.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/bullet/PhysicsBackend.h"

namespace mtb {

PhysicsWorld::PhysicsWorld() : backend_(std::make_unique<PhysicsBackend>()) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::Find() {
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->FindSystem<PhysicsWorld>() : nullptr;
}

void PhysicsWorld::FixedStep(float dt) { backend_->Step(dt); }

void PhysicsWorld::AfterFixedStep() { backend_->ReportTriggers(); }

void PhysicsWorld::AfterFixedSteps() { backend_->ShowInterpolatedPoses(); }

}  // namespace mtb
