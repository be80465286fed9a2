#pragma once
#include <btBulletDynamicsCommon.h>

namespace mtb {

class PhysicsBackend;

// Bullet's discrete world with our hooks: contacts are filtered (ignored pairs, layers) and given
// their combined materials right after the narrow phase, velocities are damped and limited just
// before they move the bodies, and only bodies have their bounds refreshed every step.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
 public:
  DynamicsWorld(PhysicsBackend& backend, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                btConstraintSolver* solver, btCollisionConfiguration* configuration)
      : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration), backend_(backend) {}

  void performDiscreteCollisionDetection() override;
  // Static pieces and triggers are plain collision objects that Bullet keeps active, so it would
  // recompute their bounds from their shapes every step. The backend refreshes those bounds itself
  // whenever it moves one, so the broad phase is handed the bounds it already holds: the same calls
  // in the same order, which keep its pairs in the same order.
  void updateAabbs() override;

 protected:
  void integrateTransforms(btScalar timeStep) override;
  // Bullet predicts every body's motion here to sweep the fast ones against tunnelling; while no
  // body asks for a sweep (none sets a motion threshold), those predictions are thrown away.
  void createPredictiveContacts(btScalar timeStep) override;

 private:
  PhysicsBackend& backend_;
};

}  // namespace mtb
