#pragma once
#include <memory>

#include "platform/core/Engine.h"

namespace mtb {

class PhysicsBackend;

// The engine system that owns the physics world of the running engine: created on first use,
// stepped once per fixed step (after every FixedUpdate), reporting triggers after each step and
// placing interpolated bodies once per frame. Game code talks to Physics, Rigidbody and the
// colliders; this class is the seam to the backend.
class PhysicsWorld final : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The world of the running engine, created if needed.
  static PhysicsWorld& Get() { return Engine::Current().System<PhysicsWorld>(); }
  // The world of the running engine if it exists yet; null otherwise (or with no engine).
  static PhysicsWorld* Find();

  void FixedStep(float dt) override;
  void AfterFixedStep() override;
  void AfterFixedSteps() override;

  PhysicsBackend& backend() { return *backend_; }

 private:
  std::unique_ptr<PhysicsBackend> backend_;
};

}  // namespace mtb
