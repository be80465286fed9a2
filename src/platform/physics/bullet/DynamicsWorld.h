#pragma once
#include <btBulletDynamicsCommon.h>

namespace mtb {

class PhysicsBackend;

// Bullet's discrete world with our two hooks: contacts are filtered (ignored pairs, layers) and
// given their combined materials right after the narrow phase, and velocities are damped and
// limited just before they move the bodies.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(PhysicsBackend& backend, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                btConstraintSolver* solver, btCollisionConfiguration* configuration)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), backend_(backend) {}

  void performDiscreteCollisionDetection() override;

 protected:
  void integrateTransforms(btScalar timeStep) override;

 private:
  PhysicsBackend& backend_;
};

}  // namespace mtb
